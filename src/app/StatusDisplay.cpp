// The display panel's read-outs and indicators.
#include "app/frm_Main.h"

#include "app/StatusTexts.h"
#include "controls/HyperLabel.h"
#include "controls/LCD_Lab.h"
#include "controls/Label.h"
#include "platform/core/Clock.h"
#include "tuner/Frequency.h"
#include "tuner/TunerDevice.h"

void TfrmMain::RefreshDisplay()
{
    LEDFreq->setCaption(FrequencyText(Tuner->shownFrequency()));
    StereoLight->setFontColor(Tuner->Stereo() ? LEDClock->PixelOn() : LEDClock->PixelOff());
    ScanLight->setFontColor(ScanLight->Tag() != 0 ? LEDClock->PixelOn() : LEDClock->PixelOff());
    // What the lamps' colours say, for a screen reader.
    StereoLight->setAccessibleDescription(Tuner->Stereo() ? tr("Stereo Detected") : tr("Mono"));
    ScanLight->setAccessibleDescription(ScanLight->Tag() != 0 ? tr("Scanning") : tr("Idle"));
    const TColor alarm = AlarmState.FAlarmActive ? LEDClock->PixelOn() : LEDClock->PixelOff();
    lblAlarmClock->setColorLeave(alarm);
    lblAlarmClock->setColorEnter(alarm);
    lblMute->setVisible(Radio.Muted);
    emit DisplayRefreshed();
}

void TfrmMain::UpdateClock()
{
    // The read-out ignores a text it already shows, so this costs nothing between minutes.
    LEDClock->setCaption(ClockText(FServices.clock.now().time()));
}
