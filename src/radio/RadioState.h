#pragma once

#include "radio/DigitEntry.h"
#include "radio/ScanJudge.h"

#include <QString>
#include <array>

class TStereoButton;

// The mute flag, the fine step and the Shift state of a tune click.
struct TTuningState {
    // The card is switched off by the mute button; every tuning clears it.
    bool Muted = false;
    double TuneStep = 0.1;
    // Shift held at the tune control's click, kept until the chosen step has run.
    bool ShiftFlag = false;
};

// The preset table and the state of a held preset button.
struct TPresetState {
    // Entries 1 to 16 (index 0 unused), each at most seven characters.
    std::array<QString, 17> Presets;
    // A preset button is held down and its store has not fired yet.
    bool PresetHeld = false;
    // The button last pressed with the mouse.
    TStereoButton* PressedPreset = nullptr;
};

// What the radio controls keep between events. The scan state itself is the Tag of ScanLight
// and the hold time that of the window's timer.
struct TRadioState : TTuningState, TScanFlags, TPresetState, TDigitEntry {
};
