// The radio device going away (a USB stick pulled, a driver unloaded) and coming back: the panel
// stays, shows the radio off, and plays again when the device returns.
#include "app/Dialogs.h"
#include "app/frm_Main.h"

#include "controls/Label.h"
#include "tuner/TunerDevice.h"

void TfrmMain::TunerLost(const QString& why)
{
    ScanLight->setTag(0);
    Radio.Muted = true;
    RefreshDisplay();
    FServices.dialogs.Notice(this, QStringLiteral("WAVEDECK"),
                             why + tr(". WAVEDECK plays it again when it returns."));
}

void TfrmMain::TunerReturned(const QString& what)
{
    Q_UNUSED(what);
    Radio.Muted = Tuner->Muted();
    RefreshDisplay();
}
