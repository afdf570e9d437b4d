// Volume pulses, mute and the card's I/O address. Power off with exit is btnOffClick, beside the
// window's other ways of closing.
#include "app/frm_Main.h"

#include "controls/MenuItem.h"
#include "platform/settings/RegistryEnhanced.h"
#include "tuner/TunerDevice.h"

namespace
{

void ChooseCardAddress(TfrmMain& w, quint16 port, TMenuItem* item)
{
    w.Tuner->SetOn(false);
    w.Tuner->setPort(port);
    w.Tuner->SetOn(true);
    item->setChecked(true);
    w.Registry->WriteValue(QStringLiteral("Addr"), QString::number(port));
}

} // namespace

void TfrmMain::btnVolumeClick(TUDBtnType Button)
{
    btnVolume->repaint();
    if (Button == TUDBtnType::btNext)
        btnVolUpClick();
    else
        btnVolDownClick();
}

void TfrmMain::btnVolumeChanging(bool& AllowChange)
{
    btnVolume->setPosition(1);
    AllowChange = true;
}

void TfrmMain::btnVolUpClick()
{
    Tuner->VolumeUp();
    emit VolumeStepped(+1);
}

void TfrmMain::btnVolDownClick()
{
    Tuner->VolumeDown();
    emit VolumeStepped(-1);
}

void TfrmMain::btnMuteClick()
{
    // Unmuting does not send the frequency again.
    Tuner->SetMuted(!Radio.Muted);
    Radio.Muted = Tuner->Muted();
    RefreshDisplay();
}

void TfrmMain::mnuCardAddress30CClick()
{
    ChooseCardAddress(*this, 780, mnuCardAddress30C);
}

void TfrmMain::mnuCardAddress20CClick()
{
    ChooseCardAddress(*this, 524, mnuCardAddress20C);
}
