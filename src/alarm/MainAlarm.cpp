// The main window's alarm handlers.
#include "app/frm_Main.h"

#include "alarm/AlarmClock.h"

void TfrmMain::ArmAlarm()
{
    // Writing the moment enables the timer; the second write switches it off again when the
    // alarm is not active.
    AlarmClock->setAlarm(AlarmState.FAlarmTime);
    AlarmClock->setEnabled(AlarmState.FAlarmActive);
}

void TfrmMain::mnuAlarmSetupClick() {}
void TfrmMain::mnuAlarmActiveClick() {}
void TfrmMain::LEDClockMouseDown(Qt::MouseButton, Qt::KeyboardModifiers) {}
void TfrmMain::AlarmClockTimer() {}
