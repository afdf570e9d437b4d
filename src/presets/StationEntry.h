#pragma once

#include <QString>
#include <optional>
#include <vector>

// One station of a list: where it is, what it is called, how strong it came in (-1 where
// nothing measured it) and the line of the file it came from (0 when it came from no file).
struct TStationEntry {
    double mhz = 0.0;
    QString name;
    int signal = -1;
    int line = 0;
};

// A list in preset order: slot n goes to button n + 1, an empty slot leaves its button empty.
using TStationSlots = std::vector<std::optional<TStationEntry>>;
