#pragma once

#include <QChar>

// The preset number typed on the keyboard: 2 to 9 complete a number at once, 0 and 1 wait for a
// second digit or for the time-out, which then recalls preset 1.
struct TDigitEntry {
    bool DigitPending = false;
    QChar FirstDigit = QChar(0);
    QChar SecondDigit = QChar(0);
    // Pending time counted by the tick; cleared only when it reaches the time-out.
    int DigitWait = 0;

    static constexpr int TimeoutMs = 1000;

    // Takes a digit '0'..'9'. Returns the preset number (1..16) the digits complete, or 0 when
    // the number waits or has no preset.
    int EnterDigit(QChar digit);
    // Counts one tick of intervalMs while a digit waits; true when the time-out falls now, and
    // then nothing is pending any more. The caller types "0" "1" in answer.
    bool CountTick(int intervalMs);
};
