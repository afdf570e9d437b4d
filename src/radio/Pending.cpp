// Radio handlers still to be written; each is an empty slot until then.
#include "app/frm_Main.h"

void TfrmMain::btnTuneUpClick() {}
void TfrmMain::btnTuneDownClick() {}
void TfrmMain::btnFineTuneUpClick() {}
void TfrmMain::btnFineTuneDownClick() {}
void TfrmMain::btnTuneClick(TUDBtnType) {}
// The bool comes by reference and is not touched, so the caller reads back the value it passed in.
void TfrmMain::btnTuneChanging(bool&) {}
void TfrmMain::LEDResClick() {}
void TfrmMain::LEDFreqClick() {}
// The key, too, goes back to the caller unchanged.
void TfrmMain::Edit1KeyPress(QChar&) {}
void TfrmMain::btnSeekClick(TUDBtnType) {}
void TfrmMain::btnSeekChanging(bool&) {}
void TfrmMain::btnScanUpClick() {}
void TfrmMain::btnScanDownClick() {}
void TfrmMain::ScanStep() {}
void TfrmMain::btnVolumeClick(TUDBtnType) {}
void TfrmMain::btnVolumeChanging(bool&) {}
void TfrmMain::btnVolUpClick() {}
void TfrmMain::btnVolDownClick() {}
void TfrmMain::btnMuteClick() {}
void TfrmMain::mnuCardAddress30CClick() {}
void TfrmMain::mnuCardAddress20CClick() {}
void TfrmMain::StereoButton1MouseDown(TStereoButton*) {}
void TfrmMain::StereoButton1MouseUp(TStereoButton*) {}
void TfrmMain::StereoButton1Click(TStereoButton*) {}
void TfrmMain::PresetStoreTick() {}
void TfrmMain::FormKeyPress(QChar&) {}
void TfrmMain::DigitTimeoutTick() {}
// A tick refreshes the clock and does nothing else; ScanStep, PresetStoreTick and DigitTimeoutTick
// are not called from here.
void TfrmMain::TimerTimer()
{
    UpdateClock();
}
