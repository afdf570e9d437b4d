// Presets from a station list file and to WAVEDECK's own: the import offers what it read with
// the same confirmation as a band fill; the export writes the sixteen buttons as they are.
#include "app/frm_Main.h"

#include "app/Dialogs.h"
#include "platform/core/Exception.h"
#include "presets/StationFile.h"
#include "presets/window/PresetSet_p.h"
#include "tuner/TunerDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Far more than any station list; a larger file is something else.
constexpr qint64 kMaxListBytes = 1 << 20;

const QString kFilter = QCoreApplication::translate(
    "TfrmMain",
    "Station lists (*.csv *.xml .radio kradiorc);;WAVEDECK presets (*.csv);;"
    "gqrx bookmarks (bookmarks.csv);;gnomeradio (*.xml);;xawtv's radio (.radio kradiorc);;"
    "All files (*)");

} // namespace

void TfrmMain::mnuImportPresetsClick()
{
    const QString path = FServices.dialogs.OpenFileName(
        this, QCoreApplication::translate("TfrmMain", "Import presets"), kFilter);
    if (!path.isEmpty()) ImportPresets(path);
}

void TfrmMain::mnuExportPresetsClick()
{
    const QString path = FServices.dialogs.SaveFileName(
        this, QCoreApplication::translate("TfrmMain", "Export presets"),
        QDir::home().filePath(QStringLiteral("wavedeck-presets.csv")),
        QCoreApplication::translate("TfrmMain", "WAVEDECK presets (*.csv);;All files (*)"));
    if (!path.isEmpty()) ExportPresets(path);
}

void TfrmMain::CheckPresetImport(const QString& path) const
{
    ReadPresetFile(path);
}

TStationFileRead TfrmMain::ReadPresetFile(const QString& path) const
{
    // Opened without waiting and held to an ordinary file: a named pipe waits in open() for a
    // writer, and a device, a pipe or a terminal (a path like /dev/stdin names the radio's own)
    // can wait in read() for ever, which would stop the panel.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw Exception(QCoreApplication::translate("TfrmMain", "Cannot import presets from %1: %2")
                            .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw Exception(QCoreApplication::translate("TfrmMain", "Cannot import presets from %1: %2")
                            .arg(path, file.errorString()));
    }
    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw Exception(QCoreApplication::translate(
                            "TfrmMain", "Cannot import presets from %1: it is not an ordinary file")
                            .arg(path));
    const QByteArray bytes = file.read(kMaxListBytes + 1);
    if (bytes.size() > kMaxListBytes)
        throw Exception(QCoreApplication::translate(
                            "TfrmMain",
                            "Cannot import presets from %1: it is larger than %2 bytes, "
                            "too large to be a station list")
                            .arg(path)
                            .arg(kMaxListBytes));
    TStationFileRead read = ReadStationFile(bytes);
    if (!read.ok())
        throw Exception(QCoreApplication::translate(
                            "TfrmMain", "Cannot import presets from %1 (%2): %3. Nothing was "
                                        "imported")
                            .arg(path, StationFormatName(read.format), read.error));
    return read;
}

bool TfrmMain::ImportPresets(const QString& path)
{
    const TStationFileRead read = ReadPresetFile(path);
    const TTunerDevice::TCapabilities caps = Tuner->Capabilities();
    const TCheckedStations checked =
        CheckStations(read.entries, LimitsFor(caps.lowMHz, caps.highMHz, caps.stepMHz));
    const qsizetype stations = std::count_if(read.entries.begin(), read.entries.end(),
                                             [](const auto& s) { return bool(s); });
    return OfferPresets(checked.entries, read.skipped + checked.dropped,
                        QCoreApplication::translate("TfrmMain", "Import presets"),
                        QCoreApplication::translate("TfrmMain", "%1 station(s) in %2 (%3).")
                            .arg(stations)
                            .arg(QFileInfo(path).fileName(), StationFormatName(read.format)));
}

void TfrmMain::ExportPresets(const QString& path)
{
    const TPresetButtons buttons = presets_window::CurrentPresetButtons(*this);
    const QByteArray text = WriteWavedeckCsv(TStationSlots(buttons.begin(), buttons.end()));
    // Written whole or not at all: a file half written would import as a broken list.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw Exception(QCoreApplication::translate("TfrmMain", "Cannot export presets to %1: %2")
                            .arg(path, file.errorString()));
}
