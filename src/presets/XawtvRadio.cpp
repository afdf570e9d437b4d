// xawtv's console radio keeps its stations in ~/.radio (or KDE's kradiorc): a "[Buttons]"
// section of up to eight hot keys "n=Hz" and a "[Stations]" section of "Hz=name" lines;
// "radio -i" writes the latter alone. Other sections (kradiorc has several) are not ours.
#include "presets/StationFile.h"

#include "presets/StationFile_p.h"

#include <QCoreApplication>
#include <QMap>
#include <QRegularExpression>

namespace
{

constexpr auto kFormat = TStationFormat::XawtvRadio;

} // namespace

TStationFileRead ReadXawtvRadio(const QByteArray& bytes)
{
    static const QRegularExpression section(QStringLiteral("^\\[(.*)\\]$"));
    static const QRegularExpression button(QStringLiteral("^([1-8])\\s*=\\s*(\\d+)$"));
    static const QRegularExpression station(QStringLiteral("^(\\d+)\\s*=(.*)$"));
    const QStringList lines = presets_p::Lines(bytes);

    struct Found {
        qint64 hz;
        QString name;
        int line;
    };
    QList<Found> stations;
    QMap<int, Found> buttons;
    QString current = QStringLiteral("Stations"); // radio reads station lines anywhere
    for (int i = 0; i < lines.size(); ++i) {
        const int number = i + 1;
        const QString l = lines[i].trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char('#'))) continue;
        if (const auto m = section.match(l); m.hasMatch()) {
            current = m.captured(1).trimmed();
            continue;
        }
        if (current == QLatin1String("Buttons")) {
            const auto m = button.match(l);
            if (!m.hasMatch())
                return presets_p::FailedAt(
                    kFormat, number,
                    QCoreApplication::translate("StationFile",
                                                "%1 is no hot key: \"[Buttons]\" holds lines like "
                                                "\"1=95800000\" (1 to 8, Hz)")
                        .arg(presets_p::Quoted(l)));
            buttons.insert(m.captured(1).toInt(), {m.captured(2).toLongLong(), QString(), number});
        } else if (current == QLatin1String("Stations")) {
            const auto m = station.match(l);
            bool ok = false;
            const qint64 hz = m.hasMatch() ? m.captured(1).toLongLong(&ok) : 0;
            if (!ok)
                return presets_p::FailedAt(
                    kFormat, number,
                    QCoreApplication::translate("StationFile",
                                                "%1 is no station: \"[Stations]\" holds lines like "
                                                "\"95800000=Radio eins\" (Hz)")
                        .arg(presets_p::Quoted(l)));
            stations.append({hz, m.captured(2).trimmed(), number});
        }
    }

    // The hot keys first, in their order, named as their stations are; then the stations.
    TStationFileRead r;
    r.format = kFormat;
    const auto nameOf = [&](qint64 hz) {
        for (const Found& s : stations)
            if (s.hz == hz) return s.name;
        return QString();
    };
    QList<qint64> placed;
    for (const Found& b : buttons) {
        r.entries.emplace_back(TStationEntry{double(b.hz) / 1e6, nameOf(b.hz), -1, b.line});
        placed << b.hz;
    }
    for (const Found& s : stations)
        if (!placed.contains(s.hz))
            r.entries.emplace_back(TStationEntry{double(s.hz) / 1e6, s.name, -1, s.line});
    if (r.entries.empty())
        return presets_p::Failed(kFormat,
                                 QCoreApplication::translate("StationFile", "it holds no station"));
    return r;
}
