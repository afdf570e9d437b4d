// Tuning: the one way every part of the program changes the station, the preset lamps, the
// coarse and fine steps, the choice of the fine step and the direct entry of a frequency.
#include "app/frm_Main.h"

#include "controls/Stereo.h"
#include "platform/shell/InputState.h"
#include "radio/RadioRules.h"
#include "radio/window/RadioWindow_p.h"
#include "tuner/Frequency.h"
#include "tuner/TunerDevice.h"

#include <QLineEdit>

namespace
{

void StepWith(TfrmMain& w, double (*rule)(double, double), double step)
{
    w.ScanLight->setTag(0);
    w.ClearPresetLamps();
    const double f = w.Tuner->frequency();
    w.TuneTo(rule(f, step));
}

// Clears the Shift flag when the chosen step has returned, also when it raised.
struct ShiftFlagScope {
    bool& flag;
    ~ShiftFlagScope() { flag = false; }
};

} // namespace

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

void TfrmMain::btnTuneUpClick()
{
    StepWith(*this, StepUp, 1.0);
}

void TfrmMain::btnTuneDownClick()
{
    StepWith(*this, StepDown, 1.0);
}

void TfrmMain::btnFineTuneUpClick()
{
    StepWith(*this, StepUp, Radio.TuneStep);
}

void TfrmMain::btnFineTuneDownClick()
{
    StepWith(*this, StepDown, Radio.TuneStep);
}

void TfrmMain::btnTuneClick(TUDBtnType Button)
{
    btnTune->repaint();
    // Shift as it was at this click, not as it is by the time the tuning has run.
    Radio.ShiftFlag = Services().bar.input.KeyDown(platform::vk::VK_SHIFT);
    const ShiftFlagScope scope{Radio.ShiftFlag};
    const bool next = Button == TUDBtnType::btNext;
    if (Radio.ShiftFlag) {
        if (next)
            btnFineTuneUpClick();
        else
            btnFineTuneDownClick();
    } else {
        if (next)
            btnTuneUpClick();
        else
            btnTuneDownClick();
    }
}

void TfrmMain::btnTuneChanging(bool& AllowChange)
{
    // Back to the middle, so that both arrows always step.
    btnTune->setPosition(1);
    AllowChange = true;
}

void TfrmMain::LEDResClick()
{
    LEDRes->setCaption(NextTuneStepText(LEDRes->Caption()));
    Radio.TuneStep = FrequencyFromText(LEDRes->Caption());
}

void TfrmMain::LEDFreqClick()
{
    QLineEdit* entry = FrequencyEntry();
    entry->setText(LEDFreq->Caption());
    entry->show();
    entry->setFocus();
}

void TfrmMain::Edit1KeyPress(QChar& Key)
{
    if (Key != QChar(13)) return;
    ScanLight->setTag(0);
    QLineEdit* entry = FrequencyEntry();
    entry->hide();
    const double f = FrequencyFromText(entry->text());
    if (InBand(f)) {
        ClearPresetLamps();
        TuneTo(f);
    } else {
        // Nothing is tuned, so no refresh puts out the lamp of the scan just stopped.
        radio_p::ScanLampOut(*this);
    }
}
