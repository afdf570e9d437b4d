#pragma once

#include <QChar>
#include <QString>
#include <array>

class TStereoButton;

// What the radio controls keep between events: the mute flag, the fine step, the scan flags,
// the preset table and hold state, and the two-digit preset entry.
struct TRadioState {
    bool Muted = false;
    double TuneStep = 0.1;
    // Shift held at the tune control's click, kept until the chosen step has run.
    bool ShiftFlag = false;

    bool ScanLeftStation = false;
    bool ScanFound = false;

    // Entries 1 to 16 (index 0 unused), each at most seven characters.
    std::array<QString, 17> Presets;
    bool PresetHeld = false;
    TStereoButton* PressedPreset = nullptr;

    bool DigitPending = false;
    QChar FirstDigit = QChar(0);
    QChar SecondDigit = QChar(0);
    int DigitWait = 0;
};
