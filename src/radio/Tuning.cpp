// Tuning: the one way every part of the program changes the station, and the preset lamps.
#include "app/frm_Main.h"

#include "controls/Stereo.h"
#include "tuner/Tuner.h"

void TfrmMain::TuneTo(double mhz)
{
    Tuner->TuneAndSense(mhz);
    Radio.Muted = false;
    RefreshDisplay();
}

void TfrmMain::ClearPresetLamps()
{
    for (int n = 1; n <= 16; ++n)
        StereoButton(n)->setIsOn(false);
}
