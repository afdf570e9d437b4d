#pragma once

#include <QString>

// The radio's rules that need no window: stepping through the band, the fine-step cycle, the
// band check of a typed frequency and the text a stored preset keeps.

// One step up: past BandHigh lands on BandLow itself; landing exactly on an edge stays there.
double StepUp(double mhz, double step);
// One step down: below BandLow lands on BandHigh itself.
double StepDown(double mhz, double step);

// The fine step after a click on its read-out: "0.500" "0.250" "0.100" "0.050" "0.025" "0.001"
// and round again. Any other text stays as it is.
QString NextTuneStepText(const QString& text);

// BandLow and BandHigh themselves are inside.
bool InBand(double mhz);

// What a preset stores from the frequency read-out: its text read back and written again in the
// read-out's own form, at most seven characters.
QString PresetText(const QString& readout);
// "Preset1" to "Preset16".
QString PresetSettingName(int number);
