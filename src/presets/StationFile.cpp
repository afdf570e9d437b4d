/*
 * Tells which program wrote a station list by looking at its text, and hands the bytes to that
 * format's reader. The first line that is not blank settles XML and WAVEDECK's own CSV; otherwise
 * the lines are tried in turn for marks of gqrx or xawtv, and the first hit decides. The chosen
 * reader gets the untouched bytes, splits them again itself, and its result, error included, is
 * returned as it is.
 */
#include "presets/StationFile.h"

#include "presets/StationFile_p.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace
{

// The first line that holds anything but blanks, or an empty text.
QString FirstLine(const QStringList& lines)
{
    for (const QString& l : lines)
        if (!l.trimmed().isEmpty()) return l.trimmed();
    return QString();
}

} // namespace

TStationFileRead ReadStationFile(const QByteArray& bytes)
{
    const QStringList lines = presets_p::Lines(bytes);
    const QString first = FirstLine(lines);
    // With nothing to recognise, the result still needs a format, so the CSV one stands in.
    if (first.isEmpty())
        return presets_p::Failed(TStationFormat::WavedeckCsv,
                                 QCoreApplication::translate("StationFile", "the file is empty"));
    if (first.startsWith(QLatin1Char('<'))) return ReadGnomeradioXml(bytes);
    if (first.compare(QLatin1String("Frequency,Name"), Qt::CaseInsensitive) == 0)
        return ReadWavedeckCsv(bytes);
    // gqrx writes its two header comments; a list edited by hand keeps its semicolons.
    static const QRegularExpression gqrxHeader(QStringLiteral("^#\\s*(Tag name|Frequency)\\s*;"));
    // Matches a section heading or digits before an equals sign, such as "95800000=Radio eins" or
    // "1=95800000".
    static const QRegularExpression xawtvLine(
        QStringLiteral("^(\\[(Stations|Buttons)\\]|\\d+\\s*=)"));
    // The search goes beyond the first line because comments or foreign sections may stand before
    // the first telling one.
    for (const QString& raw : lines) {
        const QString l = raw.trimmed();
        if (gqrxHeader.match(l).hasMatch() || l.count(QLatin1Char(';')) >= 4)
            return ReadGqrxBookmarks(bytes);
        if (xawtvLine.match(l).hasMatch()) return ReadXawtvRadio(bytes);
    }
    return presets_p::FailedAt(
        TStationFormat::WavedeckCsv, 1,
        QCoreApplication::translate(
            "StationFile", "%1 is not the start of a station list WAVEDECK knows (its own CSV, "
                           "xawtv's radio, gnomeradio or gqrx bookmarks)")
            .arg(presets_p::Quoted(first)));
}

QString StationFormatName(TStationFormat format)
{
    switch (format) {
    case TStationFormat::WavedeckCsv:
        return QStringLiteral("WAVEDECK presets");
    case TStationFormat::XawtvRadio:
        return QStringLiteral("xawtv's radio");
    case TStationFormat::Gnomeradio:
        return QStringLiteral("gnomeradio");
    case TStationFormat::GqrxBookmarks:
        return QStringLiteral("gqrx bookmarks");
    }
    // Reached only by a value outside the enumerators. With no default label, a compiler that
    // warns about unhandled enumerators points here when a format is added.
    return QString();
}
