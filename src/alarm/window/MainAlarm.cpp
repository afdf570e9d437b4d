// The main window's alarm handlers: the setup dialog, the on/off switch, the status message and
// going off.
#include "app/frm_Main.h"

#include "alarm/AlarmClock.h"
#include "alarm/AlarmRules.h"
#include "alarm/DateTime.h"
#include "alarm/form/MaskEdit.h"
#include "alarm/form/frm_AlarmSetup.h"
#include "app/Dialogs.h"
#include "controls/Label.h"
#include "controls/MenuItem.h"
#include "platform/core/Exception.h"
#include "platform/settings/RegistryEnhanced.h"
#include "tuner/Frequency.h"
#include "tuner/TunerDevice.h"

#include <QCheckBox>
#include <QComboBox>
#include <optional>

namespace
{

void fillAlarmSetup(const TfrmMain& w, TfrmAlarmSetup& dialog)
{
    dialog.cbAlramActivated->setChecked(w.AlarmState.FAlarmActive);
    dialog.editTime->setText(TimeFieldText(w.AlarmState.FAlarmTime));
    QStringList presets;
    for (int n = 1; n <= 16; ++n)
        presets << w.Radio.Presets[size_t(n)];
    // The list goes in first: adding to an empty list would replace the field's text.
    dialog.cbFrequencies->addItems(UniquePresetTexts(presets));
    dialog.cbFrequencies->setEditText(FrequencyFieldText(w.AlarmState.FAlarmFreq));
}

// The dialog's time of day, or the conversion's message when the field holds no valid time.
std::optional<TDateTime> readTimeField(const TfrmAlarmSetup& dialog, QString& failure)
{
    try {
        return TimeFieldToTime(dialog.editTime->MaskedText());
    } catch (const EConvertError& e) {
        failure = e.message();
        return std::nullopt;
    }
}

} // namespace

void TfrmMain::ArmAlarm()
{
    // Writing the moment enables the timer; the second write switches it off again when the
    // alarm is not active.
    AlarmClock->setAlarm(AlarmState.FAlarmTime);
    AlarmClock->setEnabled(AlarmState.FAlarmActive);
}

void TfrmMain::mnuAlarmSetupClick()
{
    QString failure;
    {
        TfrmAlarmSetup dialog(this);
        fillAlarmSetup(*this, dialog);
        if (Services().dialogs.Exec(dialog) != QDialog::Accepted) return;

        const std::optional<TDateTime> timeOfDay = readTimeField(dialog, failure);
        if (timeOfDay) {
            AlarmState.FAlarmActive = dialog.cbAlramActivated->isChecked();
            AlarmState.FAlarmTime = NextAlarmMoment(*timeOfDay, Services().clock);
            const QString freqText = dialog.cbFrequencies->currentText();
            bool whole = false;
            const double freq = FrequencyFromText(freqText, &whole);
            if (whole) AlarmState.FAlarmFreq = freq;

            Registry->WriteValue("AlarmActive", AlarmState.FAlarmActive ? 1 : 0);
            mnuAlarmActive->setChecked(AlarmState.FAlarmActive);
            ArmAlarm();
            Registry->WriteValue("AlarmTime", StoredTimeText(AlarmState.FAlarmTime));
            // Stored as typed, also when it was no number: the next start reads it again.
            Registry->WriteValue("AlarmFreq", freqText);
            // Re-tuning the current station refreshes the display, the alarm indicator with it.
            TuneTo(Tuner->frequency());
        }
    }
    // The error box comes once the dialog is gone, as when the failure ends the handler.
    if (!failure.isEmpty()) ShowException(failure);
}

void TfrmMain::mnuAlarmActiveClick()
{
    AlarmState.FAlarmActive = !AlarmState.FAlarmActive;
    mnuAlarmActive->setChecked(AlarmState.FAlarmActive);
    Registry->WriteValue("AlarmActive", AlarmState.FAlarmActive ? 1 : 0);
    // After days switched off the stored moment lies in the past; arm the next occurrence.
    AlarmState.FAlarmTime = NextAlarmMoment(AlarmState.FAlarmTime, Services().clock);
    ArmAlarm();
    RefreshDisplay();
}

void TfrmMain::LEDClockMouseDown(Qt::MouseButton, Qt::KeyboardModifiers Shift)
{
    if (!(Shift & Qt::ShiftModifier)) return;
    Services().dialogs.Message(this, QStringLiteral("WAVEDECK"),
                               AlarmStatusText(AlarmState.FAlarmActive, AlarmState.FAlarmTime),
                               TDialogs::Icon::None);
}

void TfrmMain::AlarmClockTimer()
{
    AlarmState.FAlarmTime += 1.0;
    // After a suspend of more than a day the next day's moment is already past, and the timer
    // would ignore it and never go off again: take the next occurrence instead.
    if (DateTimeToMSecs(AlarmState.FAlarmTime) <= DateTimeToMSecs(Now(Services().clock)))
        AlarmState.FAlarmTime = NextAlarmMoment(AlarmState.FAlarmTime, Services().clock);
    // The timer disabled itself before going off; a later moment enables it again.
    AlarmClock->setAlarm(AlarmState.FAlarmTime);
    ClearPresetLamps();
    ScanLight->setTag(0);
    TuneTo(AlarmState.FAlarmFreq);
}
