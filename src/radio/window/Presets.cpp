// Presets: a click recalls the button's station, a hold through the second tick stores the one
// tuned now. A preset's value is its button's hint, mirrored in Presets and in "PresetN"; a
// name kept with it follows the frequency in the hint and lives in "PresetNameN".
#include "app/frm_Main.h"

#include "app/Dialogs.h"
#include "controls/LCD_Lab.h"
#include "controls/Stereo.h"
#include "platform/settings/RegistryEnhanced.h"
#include "radio/PresetNames.h"
#include "radio/RadioRules.h"
#include "radio/window/RadioWindow_p.h"
#include "radio/window/frm_PresetName.h"
#include "tuner/Frequency.h"
#include "tuner/TunerDevice.h"

void TfrmMain::StereoButton1MouseDown(TStereoButton* Sender)
{
    Radio.PressedPreset = Sender;
    Sender->setShowHint(false);
    TimerTag = 0;
    Radio.PresetHeld = true;
    radio_p::EnsureTimerRunning(*this);
}

void TfrmMain::StereoButton1MouseUp(TStereoButton* Sender)
{
    // The close hides a button a key holds down, and the focus it loses ends the press as a
    // release would; the card is let go by then, so such a release recalls nothing.
    if (FClosed) return;
    // A release, wherever the pointer is, recalls the preset as a recall by number does.
    StereoButton1Click(Sender);
}

void TfrmMain::StereoButton1Click(TStereoButton* Sender)
{
    Radio.PresetHeld = false;
    ScanLight->setTag(0);
    TimerTag = 0;
    ClearPresetLamps();
    Sender->setIsOn(true);
    // Recalled presets get no band check: the hint is tuned as it converts.
    TuneTo(FrequencyFromText(PresetFrequencyOfHint(Sender->Hint())));
    if (Radio.PressedPreset) Radio.PressedPreset->setShowHint(true);
}

void TfrmMain::PresetStoreTick()
{
    if (!Radio.PresetHeld) return;
    // Counted by the configured interval, not by measured time.
    TimerTag += Timer->interval();
    if (TimerTag < 1000) return;
    Radio.PresetHeld = false;
    TimerTag = 0;

    TStereoButton* button = Radio.PressedPreset;
    if (!button) return;
    const int number = button->Tag();
    const QString text = PresetText(LEDFreq->Caption());
    // The station's own name where it gives one; storing the same frequency again keeps a name
    // given by hand; another frequency has none until its station names itself.
    QString name = CleanPresetName(Tuner->StationName());
    if (name.isEmpty() && PresetFrequencyOfHint(button->Hint()) == text)
        name = PresetNameOfHint(button->Hint());
    button->setHint(PresetHint(text, name));
    Radio.Presets.at(size_t(number)) = text;
    button->setShowHint(true);
    Registry->WriteValue(PresetSettingName(number), text);
    Registry->WriteValue(PresetNameSettingName(number), name);
    ClearPresetLamps();
    button->setIsOn(true);
    ScanLight->setTag(0);
    TuneTo(FrequencyFromText(text));
}

void TfrmMain::SetPresetName(int n, const QString& name)
{
    TStereoButton* button = StereoButton(n);
    const QString clean = CleanPresetName(name);
    const QString hint = PresetHint(PresetFrequencyOfHint(button->Hint()), clean);
    if (hint == button->Hint()) return;
    button->setHint(hint);
    Registry->WriteValue(PresetNameSettingName(n), clean);
}

void TfrmMain::PresetStationNamed(const QString& name)
{
    if (name.isEmpty()) return;
    // The lit preset is the station tuned now (any other tuning puts the lamps out).
    for (int n = 1; n <= 16; ++n) {
        TStereoButton* button = StereoButton(n);
        if (!button->IsOn()) continue;
        if (PresetNameOfHint(button->Hint()).isEmpty()) SetPresetName(n, name);
        return;
    }
}

void TfrmMain::mnuPresetNameClick()
{
    QStringList hints;
    int chosen = 1;
    for (int n = 1; n <= 16; ++n) {
        hints << StereoButton(n)->Hint();
        if (StereoButton(n)->IsOn()) chosen = n;
    }
    TfrmPresetName dialog(hints, chosen, this);
    if (Services().dialogs.Exec(dialog) != QDialog::Accepted) return;
    SetPresetName(dialog.Preset(), dialog.Name());
}
