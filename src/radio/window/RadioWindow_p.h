#pragma once

// Small steps the radio handlers share on the main window.

#include "app/frm_Main.h"
#include "controls/LCD_Lab.h"
#include "controls/Label.h"
#include "platform/core/Clock.h"

#include <QTimer>

namespace radio_p
{

// The timer runs from the window's creation anyway; this never restarts its interval.
inline void EnsureTimerRunning(TfrmMain& w)
{
    if (!w.Timer->isActive()) w.Services().clock.startTimer(*w.Timer);
}

// The "Scan" lamp in the colour RefreshDisplay gives an idle scan.
inline void ScanLampOut(TfrmMain& w)
{
    w.ScanLight->setFontColor(w.LEDClock->PixelOff());
}

} // namespace radio_p
