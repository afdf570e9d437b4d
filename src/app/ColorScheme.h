#pragma once

#include "controls/Color.h"

// Moves each of red, green and blue the given percentage of its distance toward white (percent
// > 0) or black (percent <= 0). A system colour is resolved to its current value first.
TColor ShadeColor(TColor color, int percent);
