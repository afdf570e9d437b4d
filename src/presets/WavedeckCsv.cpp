// WAVEDECK's own preset list: a header, then one row a preset button in button order, the
// frequency in MHz as the read-out shows it and the station's name, quoted as CSV quotes.
#include "presets/StationFile.h"

#include "presets/StationFile_p.h"
#include "tuner/Frequency.h"

#include <QCoreApplication>
#include <optional>

namespace
{

constexpr auto kFormat = TStationFormat::WavedeckCsv;

// The fields of one CSV row; nullopt when a quote is left open.
std::optional<QStringList> Fields(const QString& line)
{
    QStringList out;
    QString field;
    bool quoted = false;
    // One pass with a single state, inside or outside quotes; a comma splits only outside. The row
    // 95.5,"Jazz, ""Live""" gives the fields 95.5 and Jazz, "Live".
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c != QLatin1Char('"')) {
                field += c;
            } else if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                field += c;
                // Steps over the second quote of a doubled pair, which would otherwise be taken as
                // the closing one.
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            out << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // A quoted field cannot run on into the next line, because the text is split into lines before
    // it gets here.
    if (quoted) return std::nullopt;
    // The last field has no comma after it and is added here, so the result holds at least one
    // field and the caller may use at(0) unchecked.
    out << field;
    return out;
}

// The inverse of Fields for one value: Say "Hi" becomes "Say ""Hi""". Inner quotes are doubled
// before the outer pair is added, or that pair would be doubled too.
QString CsvField(const QString& text)
{
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                       text != text.trimmed();
    if (!quote) return text;
    QString t = text;
    t.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

} // namespace

// Position carries meaning: each row after the header fills the next slot, and a lone comma is an
// empty button. The rows "95.5,Jazz", "," and "98.0," thus give buttons 1 and 3 a station and
// leave 2 empty. Blank lines take no slot. The first bad row ends the read with an error and no
// entries.
TStationFileRead ReadWavedeckCsv(const QByteArray& bytes)
{
    const QStringList lines = presets_p::Lines(bytes);
    TStationFileRead r;
    r.format = kFormat;
    bool header = false;
    for (int i = 0; i < lines.size(); ++i) {
        const int number = i + 1;
        const QString& line = lines[i];
        if (line.trimmed().isEmpty()) continue;
        if (!header) {
            if (line.trimmed().compare(QLatin1String("Frequency,Name"), Qt::CaseInsensitive) != 0)
                return presets_p::FailedAt(
                    kFormat, number,
                    QCoreApplication::translate("StationFile", "the header \"Frequency,Name\" is "
                                                               "missing"));
            header = true;
            continue;
        }
        const std::optional<QStringList> fields = Fields(line);
        if (!fields)
            return presets_p::FailedAt(
                kFormat, number,
                QCoreApplication::translate("StationFile", "a quote is not closed"));
        if (fields->size() > 2)
            return presets_p::FailedAt(
                kFormat, number,
                QCoreApplication::translate(
                    "StationFile", "%1 has more than a frequency and a name (a name with a comma "
                                   "needs quotes)")
                    .arg(presets_p::Quoted(line)));
        const QString frequency = fields->at(0).trimmed();
        // A row without any comma is accepted as a station without a name.
        const QString name = fields->size() > 1 ? fields->at(1) : QString();
        if (frequency.isEmpty()) {
            if (!name.trimmed().isEmpty())
                return presets_p::FailedAt(
                    kFormat, number,
                    QCoreApplication::translate("StationFile", "\"%1\" has no frequency")
                        .arg(name));
            r.entries.emplace_back(std::nullopt);
            continue;
        }
        bool ok = false;
        const double mhz = FrequencyFromText(frequency, &ok);
        if (!ok)
            return presets_p::FailedAt(
                kFormat, number,
                QCoreApplication::translate("StationFile", "\"%1\" is not a frequency in MHz")
                    .arg(frequency));
        // The band and the number of rows are not checked here, and the name keeps its outer
        // blanks; CheckStations tidies names and drops what lies outside the band.
        r.entries.emplace_back(TStationEntry{mhz, name, -1, number});
    }
    // Only a file of nothing but blank lines gets here without a header, since any other first
    // line has already returned an error. A header alone is a valid, empty list.
    if (!header)
        return presets_p::Failed(kFormat,
                                 QCoreApplication::translate("StationFile", "the file is empty"));
    return r;
}

// Writes a row for each slot it is given, whatever their number; signal and line are not stored.
// An empty slot must be written as a comma, because ReadWavedeckCsv skips blank lines and the
// later buttons would move up.
QByteArray WriteWavedeckCsv(const TStationSlots& buttons)
{
    QString out = QStringLiteral("Frequency,Name\n");
    for (const auto& slot : buttons) {
        if (slot)
            out += FrequencyText(slot->mhz).trimmed() + QLatin1Char(',') + CsvField(slot->name);
        else
            out += QLatin1Char(',');
        out += QLatin1Char('\n');
    }
    return out.toUtf8();
}
