// The one colour that dresses the display, and its dark shade for everything unlit.
#include "app/ColorScheme.h"

#include "app/Dialogs.h"
#include "app/frm_Main.h"
#include "controls/HyperLabel.h"
#include "controls/LCD_Lab.h"
#include "controls/Stereo.h"

#include <cstdlib>

TColor ShadeColor(TColor color, int percent)
{
    const TColor rgb = ColorToRGB(color);
    const qint32 target = percent > 0 ? 255 : 0;
    const qint32 p = std::abs(percent);
    const auto shade = [&](int shift) {
        const qint32 x = qint32((rgb >> shift) & 0xFF);
        // The product comes before the division to keep the fraction, and the division rounds
        // toward zero: at -70 a channel of 255 becomes 255 + (-17850 / 100) = 255 - 178 = 77,
        // while 0 stays 0.
        return quint32(x + ((target - x) * p) / 100) & 0xFF;
    };
    return shade(0) | (shade(8) << 8) | (shade(16) << 16);
}

// LEDClock holds the scheme: the other parts copy its two colours, and FormClose stores its
// PixelOn as the Color setting. The alarm label depends on FAlarmActive, so FormCreate reads that
// setting before it calls this.
void TfrmMain::ApplyColorScheme(TColor C)
{
    LEDClock->setPixelOn(C);
    LEDClock->setPixelOff(ShadeColor(C, -70));
    LEDFreq->setPixelOn(LEDClock->PixelOn());
    LEDRes->setPixelOn(LEDClock->PixelOn());
    LEDFreq->setPixelOff(LEDClock->PixelOff());
    LEDRes->setPixelOff(LEDClock->PixelOff());
    const TColor alarm = AlarmState.FAlarmActive ? LEDClock->PixelOn() : LEDClock->PixelOff();
    lblAlarmClock->setColorLeave(alarm);
    lblAlarmClock->setColorEnter(alarm);
    StereoButton(1)->SetLampColor(1, LEDClock->PixelOn());
    StereoButton(1)->SetLampColor(0, LEDClock->PixelOff());
    // Button 1 must have both lamp colours by now, as the other buttons copy them from it.
    for (int n = 2; n <= 16; ++n)
        StereoButton(n)->SetLampColor(1, StereoButton(1)->OnColor());
    for (int n = 2; n <= 16; ++n)
        StereoButton(n)->SetLampColor(0, StereoButton(1)->OffColor());
    RefreshDisplay();
}

void TfrmMain::mnuColorsClick()
{
    // The picker starts from the colour last picked in this run, not from the scheme.
    const auto picked = FServices.dialogs.PickColor(this, ColorDialog1Color);
    if (!picked) return;
    ColorDialog1Color = *picked;
    ApplyColorScheme(QColorToColor(*picked));
}
