// gqrx's bookmarks.csv: its tags ("name; colour") up to the first empty line, then one
// bookmark a line, "Hz; name; modulation; bandwidth; tags" separated by semicolons, comments
// starting with "#". Only wide FM ("WFM (stereo)", "WFM (mono)", "WFM (oirt)") is broadcast
// radio; the others are a receiver's other bookmarks.
#include "presets/StationFile.h"

#include "presets/StationFile_p.h"
#include <QCoreApplication>

namespace
{

constexpr auto kFormat = TStationFormat::GqrxBookmarks;

} // namespace

TStationFileRead ReadGqrxBookmarks(const QByteArray& bytes)
{
    const QStringList lines = presets_p::Lines(bytes);
    TStationFileRead r;
    r.format = kFormat;
    int i = 0;
    // The tags, which say nothing of a station; a list written by hand may start with its
    // bookmarks.
    for (; i < lines.size(); ++i) {
        const QString l = lines[i].trimmed();
        if (l.isEmpty() || (!l.startsWith(QLatin1Char('#')) && l.count(QLatin1Char(';')) >= 4))
            break;
    }
    int bookmarks = 0;
    for (; i < lines.size(); ++i) {
        const int number = i + 1;
        const QString l = lines[i].trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char('#'))) continue;
        const QStringList f = l.split(QLatin1Char(';'));
        if (f.size() < 5)
            return presets_p::FailedAt(kFormat, number,
                                       QCoreApplication::translate(
                                           "StationFile",
                                           "%1 is no bookmark: gqrx writes \"Hz; name; modulation; "
                                           "bandwidth; tags\"")
                                           .arg(presets_p::Quoted(l)));
        bool ok = false;
        const qint64 hz = f[0].trimmed().toLongLong(&ok);
        if (!ok || hz <= 0)
            return presets_p::FailedAt(
                kFormat, number,
                QCoreApplication::translate("StationFile", "\"%1\" is not a frequency in Hz")
                    .arg(f[0].trimmed()));
        ++bookmarks;
        if (!f[2].trimmed().startsWith(QLatin1String("WFM"))) {
            r.skipped << QCoreApplication::translate("StationFile", "%1 (line %2, %3): not wide FM")
                             .arg(f[1].trimmed())
                             .arg(number)
                             .arg(f[2].trimmed());
            continue;
        }
        r.entries.emplace_back(TStationEntry{double(hz) / 1e6, f[1].trimmed(), -1, number});
    }
    if (r.entries.empty())
        return presets_p::Failed(
            kFormat, bookmarks
                         ? QCoreApplication::translate("StationFile", "none of its %1 bookmarks "
                                                                      "is wide FM (WFM)")
                               .arg(bookmarks)
                         : QCoreApplication::translate("StationFile", "it holds no bookmark"));
    return r;
}
