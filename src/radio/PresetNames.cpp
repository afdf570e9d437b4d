/*
 * Joins a preset's frequency text and name into one hint and splits it again at the first
 * separator, so writing and reading must share kSeparator.
 */
#include "radio/PresetNames.h"

namespace
{

const QString kSeparator = QStringLiteral(" \u2014 ");

} // namespace

QString PresetNameSettingName(int number)
{
    return QStringLiteral("PresetName%1").arg(number);
}

QString PresetHint(const QString& frequencyText, const QString& name)
{
    return name.isEmpty() ? frequencyText : frequencyText + kSeparator + name;
}

QString PresetFrequencyOfHint(const QString& hint)
{
    const qsizetype at = hint.indexOf(kSeparator);
    return at < 0 ? hint : hint.left(at);
}

QString PresetNameOfHint(const QString& hint)
{
    const qsizetype at = hint.indexOf(kSeparator);
    return at < 0 ? QString() : hint.mid(at + kSeparator.size());
}

QString CleanPresetName(const QString& name)
{
    QString out;
    for (QChar c : name)
        out += (c.isPrint() ? c : QLatin1Char(' '));
    // The cut at 24 characters can fall just after a blank, hence the second trim.
    return out.simplified().left(kPresetNameLength).trimmed();
}
