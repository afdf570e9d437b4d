// Scanning: one fine step per tick until a station is sensed after the scan has left the one it
// started on. The scan state is the Tag of ScanLight: 0 idle, 1 down, 2 up.
#include "app/frm_Main.h"

#include "radio/RadioRules.h"
#include "radio/window/RadioWindow_p.h"
#include "tuner/TunerDevice.h"

namespace
{

constexpr int kScanDown = 1;
constexpr int kScanUp = 2;

void StartScan(TfrmMain& w, int direction)
{
    w.ScanLight->setFontColor(w.LEDFreq->PixelOn());
    w.Radio.ScanLeftStation = false;
    w.Radio.ScanFound = false;
    w.ClearPresetLamps();
    w.ScanLight->setTag(direction);
    radio_p::EnsureTimerRunning(w);
}

} // namespace

void TfrmMain::btnSeekClick(TUDBtnType Button)
{
    btnSeek->repaint();
    if (Button == TUDBtnType::btNext)
        btnScanUpClick();
    else
        btnScanDownClick();
}

void TfrmMain::btnSeekChanging(bool& AllowChange)
{
    btnSeek->setPosition(1);
    AllowChange = true;
}

void TfrmMain::btnScanUpClick()
{
    StartScan(*this, kScanUp);
}

void TfrmMain::btnScanDownClick()
{
    StartScan(*this, kScanDown);
}

void TfrmMain::ScanStep()
{
    switch (ScanRowFor(Radio, Tuner->Stereo())) {
    case TScanRow::Rest:
        return;
    case TScanRow::MarkFound:
        Radio.ScanFound = true;
        return;
    case TScanRow::Step:
        break;
    }
    const double f = Tuner->frequency();
    TuneTo(ScanLight->Tag() == kScanDown ? StepDown(f, Radio.TuneStep) : StepUp(f, Radio.TuneStep));
    if (ScanJudge(Radio, Tuner->Stereo())) {
        ScanLight->setTag(0);
        // The refresh of this tuning still saw the scan running.
        radio_p::ScanLampOut(*this);
    }
}
