#pragma once

// The sixteen preset buttons as one set: read from the panel, and stored whole.

#include "app/frm_Main.h"
#include "presets/StationRules.h"

namespace presets_window
{

// What the buttons hold now; a button never stored, or emptied, holds the factory default
// 101.100 without a name and counts as empty.
TPresetButtons CurrentPresetButtons(TfrmMain& w);

// Puts buttons on the panel (hints, the preset table) and in the settings, the thirty-two
// values in one write; an empty button gets the factory default back. All lamps go out.
void StorePresetButtons(TfrmMain& w, const TPresetButtons& buttons);

} // namespace presets_window
