/*
 * Pairs typed digits into a preset number, with DigitPending telling whether a first digit still
 * waits for its second.
 */
#include "radio/DigitEntry.h"

int TDigitEntry::EnterDigit(QChar digit)
{
    DigitPending = !DigitPending;
    if (DigitPending) {
        FirstDigit = QLatin1Char('0');
        SecondDigit = digit;
        if (digit >= QLatin1Char('2') && digit <= QLatin1Char('9')) DigitPending = false;
    } else {
        FirstDigit = SecondDigit;
        SecondDigit = digit;
    }
    if (DigitPending) return 0;

    // "1" then "6" gives 16; "1" then "7" gives 17, which has no preset and returns 0.
    const int n = (FirstDigit.unicode() - '0') * 10 + (SecondDigit.unicode() - '0');
    FirstDigit = QLatin1Char('0');
    SecondDigit = QLatin1Char('0');
    return n >= 1 && n <= 16 ? n : 0;
}

bool TDigitEntry::CountTick(int intervalMs)
{
    if (DigitPending) DigitWait += intervalMs;
    if (DigitWait < TimeoutMs) return false;
    DigitWait = 0;
    DigitPending = false;
    return true;
}
