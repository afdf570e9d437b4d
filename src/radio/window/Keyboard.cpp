// Keyboard control: the window previews every typed character before the focused control.
#include "app/frm_Main.h"

#include "controls/SpeedButton.h"
#include "radio/DueTimer.h"
#include "radio/window/RadioWindow_p.h"
#include "tuner/TunerDevice.h"

#include <QLineEdit>

void TfrmMain::FormKeyPress(QChar& Key)
{
    // While a frequency is typed every key belongs to the box.
    if (EntryOpen()) return;
    Key = Key.toUpper();
    switch (Key.unicode()) {
    case '+':
        Tuner->VolumeUp();
        emit VolumeStepped(+1);
        break;
    case '-':
        Tuner->VolumeDown();
        emit VolumeStepped(-1);
        break;
    case 'M':
        btnMute->Click();
        break;
    case 'X':
        btnOff->Click();
        break;
    default:
        if (Key >= QLatin1Char('0') && Key <= QLatin1Char('9')) {
            if (const int n = Radio.EnterDigit(Key)) StereoButton1Click(StereoButton(n));
            if (Radio.DigitPending) radio_p::EnsureTimerRunning(*this);
        }
        break;
    }
}

void TfrmMain::DigitTimeoutTick()
{
    if (!Radio.CountTick(Timer->interval())) return;
    // A lone first digit: "0" then "1", as if typed, recalls preset 1.
    QChar key = QLatin1Char('0');
    FormKeyPress(key);
    key = QLatin1Char('1');
    FormKeyPress(key);
}
