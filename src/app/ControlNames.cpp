// What assistive technology calls the panel's controls. The look stays as it is: the names are
// heard, never drawn.
#include "app/frm_Main.h"

#include "controls/HyperLabel.h"
#include "controls/LCD_Lab.h"
#include "controls/Label.h"
#include "controls/SpeedButton.h"
#include "controls/UpDown.h"

void TfrmMain::NameControls()
{
    LEDClock->setAccessibleName(tr("Clock"));
    LEDFreq->setAccessibleName(tr("Frequency"));
    LEDFreq->setAccessibleDescription(tr("Click or F2 to type a frequency"));
    LEDRes->setAccessibleName(tr("Tuning step"));
    LEDRes->setAccessibleDescription(tr("Click or F3 for the next fine step"));
    // The two read-outs that act on a click are stops of the Tab order too, so that a screen
    // reader's user hears the frequency and the step by moving to them.
    LEDFreq->setFocusPolicy(Qt::TabFocus);
    LEDRes->setFocusPolicy(Qt::TabFocus);
    StereoLight->setAccessibleName(tr("Stereo"));
    ScanLight->setAccessibleName(tr("Scan lamp"));
    lblMute->setAccessibleName(tr("Muted"));
    lblAlarmClock->setAccessibleName(tr("Alarm clock"));
    btnTune->setAccessibleName(tr("Tune"));
    btnTune->setArrowNames(tr("Tune up"), tr("Tune down"));
    btnSeek->setAccessibleName(tr("Scan"));
    btnSeek->setArrowNames(tr("Scan up"), tr("Scan down"));
    btnVolume->setAccessibleName(tr("Volume"));
    btnVolume->setArrowNames(tr("Volume up"), tr("Volume down"));
    btnMute->setAccessibleName(tr("Mute"));
    btnOff->setAccessibleName(tr("Turn off"));
}
