#pragma once

#include <array>

// The preset a media key's Next or Previous goes to. Of presets that hold the same station only
// the lowest-numbered counts (the sixteen start alike, so unstored ones are passed over). From
// a lit preset it is the next (or previous) such one by number, round from 16 to 1, holding
// another station than the one tuned. With no lamp lit it is the one tuned nearest above (or
// below) the current frequency, round the band.
// frequencies holds presets 1..16 at indexes 1..16; lit is 0 when no lamp is lit.
int NextPreset(const std::array<double, 17>& frequencies, int lit, double current, bool forward);
