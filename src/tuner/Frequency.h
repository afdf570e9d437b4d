#pragma once

#include <QString>

// The band the radio tunes, in MHz.
constexpr double BandLow = 88.0;
constexpr double BandHigh = 108.0;

// A frequency's text form: three decimals, right-aligned in seven characters, cut to seven
// ("101.100", " 88.700"). The read-out, the preset hints and the stored frequencies use it.
QString FrequencyText(double mhz);

// Reads a frequency text back ("." as separator, leading blanks allowed). A text that is not a
// number gives the value of its longest numeric prefix (0 when there is none); ok tells whether
// the whole text was a number.
double FrequencyFromText(const QString& text, bool* ok = nullptr);
