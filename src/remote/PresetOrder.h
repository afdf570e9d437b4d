#pragma once

#include <array>

// The preset a media key's Next or Previous goes to. From a lit preset it is the one after (or
// before) it by number, round from 16 to 1. With no lamp lit it is the preset tuned nearest
// above (or below) the current frequency, round the band; ties go to the lower number.
// frequencies holds presets 1..16 at indexes 1..16; lit is 0 when no lamp is lit.
int NextPreset(const std::array<double, 17>& frequencies, int lit, double current, bool forward);
