// The 500 ms tick: every timed duty of the radio, in this order, so that a preset stored or
// recalled in a tick stops a scan before it would step.
#include "app/frm_Main.h"

#include "controls/Label.h"

void TfrmMain::TimerTimer()
{
    UpdateClock();
    PresetStoreTick();
    DigitTimeoutTick();
    // A preset fill's sweep paces itself.
    if (ScanLight->Tag() != 0 && !BandFillRunning()) ScanStep();
}
