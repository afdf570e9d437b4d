#pragma once

#include "presets/StationEntry.h"

#include <QStringList>
#include <array>
#include <vector>

// The rules a station from elsewhere (a file, a band scan) passes before it reaches a preset
// button: pure functions of their input.

// What the tuner in use can take.
struct TTunerLimits {
    double lowMHz = 88.0;
    double highMHz = 108.0;
    double stepMHz = 0.025; // the finest step it tunes; 0 for any frequency
};

// The radio's band narrowed to the tuner's range, with the tuner's step.
TTunerLimits LimitsFor(double tunerLowMHz, double tunerHighMHz, double tunerStepMHz);

// Two stations this close are one: FM broadcasts lie at least 100 kHz apart.
constexpr double kSameStationMHz = 0.050;

struct TCheckedStations {
    TStationSlots entries;
    // What was left out and why, one line each, for the user.
    QStringList dropped;
};

// Checks each station as a typed frequency is checked: inside the band, rounded to the nearest
// step the tuner takes, a station that repeats one before it merged into that one (which takes
// its name where it had none). Empty entries stay where they are.
TCheckedStations CheckStations(const TStationSlots& stations, const TTunerLimits& limits);

// One step of a sweep through the band: where it tuned, whether a station was there, how strong
// (-1 where the tuner cannot tell).
struct TSweepStep {
    double mhz = 0.0;
    bool sensed = false;
    int signal = -1;
};

// The stations a sweep found: each run of neighbouring steps that sensed a station is one
// station, at its strongest step, or at the run's middle where no strength was measured.
std::vector<TStationEntry> StationsOfSweep(const std::vector<TSweepStep>& steps);

// The count strongest stations in band order; without strengths, the first count in band
// order. What is left out is added to left.
std::vector<TStationEntry> StrongestInBandOrder(std::vector<TStationEntry> stations, size_t count,
                                                QStringList* left = nullptr);

// The sixteen buttons, index 0 for button 1; nullopt for a button that holds no station.
using TPresetButtons = std::array<std::optional<TStationEntry>, 16>;

enum class TFillChoice {
    ReplaceAll, // station n on button n; buttons beyond the list are emptied
    OnlyEmpty,  // the stations not on a button yet go to the empty buttons, in order
};

struct TPresetPlan {
    TPresetButtons after;
    QStringList unplaced; // stations that found no button, and why
};

TPresetPlan PlanPresets(const TPresetButtons& now, const TStationSlots& offered,
                        TFillChoice choice);

// "95.500 MHz" or "95.500 MHz Jazz FM", for the lists the user reads.
QString StationLabel(const TStationEntry& station);
