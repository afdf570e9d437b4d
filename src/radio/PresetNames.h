#pragma once

#include <QString>

// A preset's name: kept beside its frequency in the settings and shown after it in its
// button's hint, so that the hint's first seven characters stay the frequency text.

// "PresetName1" to "PresetName16".
QString PresetNameSettingName(int number);
// The frequency text alone without a name, "<frequency text> — <name>" with one.
QString PresetHint(const QString& frequencyText, const QString& name);
// The frequency text a hint starts with: all before the name (the first seven characters of a
// hint the program wrote; an edited setting's text whole, as it always converted).
QString PresetFrequencyOfHint(const QString& hint);
// The name a hint carries, "" when none.
QString PresetNameOfHint(const QString& hint);
// A name as it is kept: blanks around it and control characters taken out, at most
// kPresetNameLength characters.
QString CleanPresetName(const QString& name);
constexpr int kPresetNameLength = 24;
