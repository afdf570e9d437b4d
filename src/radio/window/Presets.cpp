// Presets: a click recalls the button's station, a hold through the second tick stores the one
// tuned now. A preset's value is its button's hint, mirrored in Presets and in "PresetN".
#include "app/frm_Main.h"

#include "controls/LCD_Lab.h"
#include "controls/Stereo.h"
#include "platform/settings/RegistryEnhanced.h"
#include "radio/RadioRules.h"
#include "radio/window/RadioWindow_p.h"
#include "tuner/Frequency.h"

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
    TuneTo(FrequencyFromText(Sender->Hint()));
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
    button->setHint(text);
    Radio.Presets.at(size_t(number)) = text;
    button->setShowHint(true);
    Registry->WriteValue(PresetSettingName(number), text);
    ClearPresetLamps();
    button->setIsOn(true);
    ScanLight->setTag(0);
    TuneTo(FrequencyFromText(button->Hint()));
}
