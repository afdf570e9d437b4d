// Scanning: one fine step per tick until a station is sensed after the scan has left the one it
// started on. The scan state is the Tag of ScanLight: 0 idle, 1 down, 2 up. A device that seeks
// by itself is asked to instead; where its seek finds nothing, the steps take over.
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
    // The device's own seek ends in SeekEnded; the tick leaves it alone meanwhile.
    if (w.Tuner->Capabilities().seeks && w.Tuner->StartSeek(direction == kScanUp)) return;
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
    if (Tuner->Seeking()) return;
    switch (ScanRowFor(Radio, Tuner->Sensed())) {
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
    if (ScanJudge(Radio, Tuner->Sensed())) {
        ScanLight->setTag(0);
        // The refresh of this tuning still saw the scan running.
        radio_p::ScanLampOut(*this);
    }
}

void TfrmMain::SeekEnded(TTunerDevice::TSeekEnd end)
{
    if (BandFillRunning()) {
        BandFillSeekEnded(end);
        return;
    }
    // Stopped meanwhile by a tuning, a preset or a key: that has the last word.
    if (ScanLight->Tag() == 0) return;
    if (end == TTunerDevice::TSeekEnd::Found) {
        ScanLight->setTag(0);
        Radio.Muted = false;
        RefreshDisplay();
        return;
    }
    // No station, a seek that did not move or failed: the scan goes on by steps, wrapping at the
    // band's edges as a scan does, until it finds a station or something stops it.
    radio_p::EnsureTimerRunning(*this);
}
