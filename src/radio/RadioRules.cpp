/*
 * Tuning rules as pure functions of their arguments: they touch neither tuner nor settings, and
 * the window's handlers act on what they return.
 */
#include "radio/RadioRules.h"

#include "tuner/Frequency.h"

#include <array>

double StepUp(double mhz, double step)
{
    const double next = mhz + step;
    return next > BandHigh ? BandLow : next;
}

double StepDown(double mhz, double step)
{
    const double next = mhz - step;
    return next < BandLow ? BandHigh : next;
}

QString NextTuneStepText(const QString& text)
{
    static const std::array<const char*, 6> cycle = {"0.500", "0.250", "0.100",
                                                     "0.050", "0.025", "0.001"};
    // The match is exact, so "0.5" comes back unchanged; from "0.001", index 5, (5 + 1) % 6 is 0
    // and gives "0.500".
    for (size_t i = 0; i < cycle.size(); ++i)
        if (text == QLatin1String(cycle[i])) return QLatin1String(cycle[(i + 1) % cycle.size()]);
    return text;
}

bool InBand(double mhz)
{
    // NaN fails both comparisons and so counts as outside.
    return mhz >= BandLow && mhz <= BandHigh;
}

QString PresetText(const QString& readout)
{
    return FrequencyText(FrequencyFromText(readout)).left(7);
}

QString PresetSettingName(int number)
{
    return QStringLiteral("Preset%1").arg(number);
}
