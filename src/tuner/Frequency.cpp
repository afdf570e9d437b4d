/*
 * Turns MHz values into fixed-width text and parses such text back.
 */
#include "tuner/Frequency.h"

#include "platform/core/SysUtils.h"

QString FrequencyText(double mhz)
{
    // 95.8 gives " 95.800", with one leading blank.
    return QString::number(mhz, 'f', 3).rightJustified(7, QLatin1Char(' ')).left(7);
}

double FrequencyFromText(const QString& text, bool* ok)
{
    double v = 0.0;
    const bool whole = TextToFloat(text, v);
    if (ok) *ok = whole;
    return v;
}
