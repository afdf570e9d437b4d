/*
 * Carries the sixteen presets between the panel with its settings and a set of optional entries.
 * Buttons count from 1 in the panel and the settings but from 0 in the set, hence the n - 1. An
 * empty entry is written as the factory frequency without a name, and that pair is read back as
 * empty.
 */
#include "presets/window/PresetSet_p.h"

#include "controls/Stereo.h"
#include "platform/settings/RegistryEnhanced.h"
#include "radio/PresetNames.h"
#include "radio/RadioRules.h"
#include "tuner/Frequency.h"

namespace
{

const QString kFactory = QStringLiteral("101.100");

} // namespace

namespace presets_window
{

TPresetButtons CurrentPresetButtons(TfrmMain& w)
{
    TPresetButtons out;
    for (int n = 1; n <= 16; ++n) {
        const QString text = w.Radio.Presets.at(size_t(n));
        const QString name =
            w.Registry->ReadValue(PresetNameSettingName(n), QString()).AsString().trimmed();
        // Both conditions are needed: 101.100 with a name is a station.
        if (name.isEmpty() && text.trimmed() == kFactory) continue;
        out[size_t(n - 1)] = TStationEntry{FrequencyFromText(text), name, -1, 0};
    }
    return out;
}

void StorePresetButtons(TfrmMain& w, const TPresetButtons& buttons)
{
    QMap<QString, TValue> values;
    for (int n = 1; n <= 16; ++n) {
        const auto& b = buttons[size_t(n - 1)];
        const QString text = b ? PresetText(FrequencyText(b->mhz)) : kFactory;
        const QString name = b ? CleanPresetName(b->name) : QString();
        values.insert(PresetSettingName(n), text);
        values.insert(PresetNameSettingName(n), name);
    }
    // The store first: a failure raises before the panel shows what was not kept.
    w.Registry->WriteValues(values);
    w.ClearPresetLamps();
    for (int n = 1; n <= 16; ++n) {
        // Taken from the map just written, so panel and settings hold the same text.
        const QString text = values.value(PresetSettingName(n)).AsString();
        w.Radio.Presets.at(size_t(n)) = text;
        w.StereoButton(n)->setHint(
            PresetHint(text, values.value(PresetNameSettingName(n)).AsString()));
    }
}

} // namespace presets_window
