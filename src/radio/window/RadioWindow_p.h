#pragma once

// Small steps the radio handlers share on the main window.

#include "app/frm_Main.h"
#include "controls/LCD_Lab.h"
#include "controls/Label.h"
#include "radio/DueTimer.h"

namespace radio_p
{

// A duty has started: the tick, which sleeps while nothing is due, comes again on its grid.
inline void EnsureTimerRunning(TfrmMain& w)
{
    w.Timer->wake();
}

// The "Scan" lamp in the colour RefreshDisplay gives an idle scan.
inline void ScanLampOut(TfrmMain& w)
{
    w.ScanLight->setFontColor(w.LEDClock->PixelOff());
}

} // namespace radio_p
