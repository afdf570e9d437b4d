// gnomeradio saves its presets as XML: a <gnomeradio> element holding one
// <station name="..." freq="MHz"/> a preset, the frequency written with two decimals in the
// locale it ran in ("87.60", or "87,60").
#include "presets/StationFile.h"

#include "presets/StationFile_p.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

namespace
{

constexpr auto kFormat = TStationFormat::Gnomeradio;

} // namespace

// Pulls tokens one at a time and acts on start elements only: the first must be the root, and each
// later one is a station or is skipped whole. The first bad station ends the read with an error
// result that carries none of the stations gathered so far.
TStationFileRead ReadGnomeradioXml(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    TStationFileRead r;
    r.format = kFormat;
    bool root = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const int line = int(xml.lineNumber());
        if (!root) {
            if (xml.name() != QLatin1String("gnomeradio"))
                return presets_p::FailedAt(
                    kFormat, line,
                    QCoreApplication::translate("StationFile",
                                                "<%1> is not gnomeradio's <gnomeradio> list")
                        .arg(xml.name().toString()));
            root = true;
            continue;
        }
        if (xml.name() != QLatin1String("station")) {
            // Skips the unknown element together with its children, so a station nested inside it
            // is not taken.
            xml.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes a = xml.attributes();
        QString freq = a.value(QLatin1String("freq")).toString().trimmed();
        freq.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double mhz = freq.toDouble(&ok);
        if (!ok)
            return presets_p::FailedAt(
                kFormat, line,
                freq.isEmpty()
                    ? QCoreApplication::translate("StationFile", "a <station> without its freq")
                    : QCoreApplication::translate("StationFile",
                                                  "freq=\"%1\" is not a frequency in MHz")
                          .arg(freq));
        // No range check happens here; CheckStations drops values outside the band.
        r.entries.emplace_back(
            TStationEntry{mhz, a.value(QLatin1String("name")).toString().trimmed(), -1, line});
    }
    // atEnd() also turns true on a parse error, so malformed XML ends the loop and lands here.
    // This test has to precede the two below, or a broken file would be reported as one without a
    // list or stations.
    if (xml.hasError())
        return presets_p::FailedAt(kFormat, int(xml.lineNumber()), xml.errorString());
    if (!root)
        return presets_p::Failed(
            kFormat, QCoreApplication::translate("StationFile", "it holds no <gnomeradio> list"));
    if (r.entries.empty())
        return presets_p::Failed(kFormat,
                                 QCoreApplication::translate("StationFile", "it holds no station"));
    return r;
}
