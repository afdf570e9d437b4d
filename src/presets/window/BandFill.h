#pragma once

#include "presets/StationRules.h"

#include <QObject>
#include <QTimer>
#include <vector>

// A sweep of the band under way for the preset fill: where it goes next and what it has met.
// The window's handlers drive it (presets/window/PresetFill.cpp); its timer paces the steps
// one after another without waiting for the panel's tick.
class TBandFill : public QObject
{
    Q_OBJECT
public:
    explicit TBandFill(QObject* parent) : QObject(parent) { Timer.setInterval(0); }

    // The scan state (ScanLight's Tag) while a fill sweeps: anything that stops a scan sets
    // another, which ends the fill.
    static constexpr int kScanState = 3;

    bool Active = false;
    bool Seeking = false; // the device's own seek finds the stations
    TTunerLimits Limits;
    double StepMHz = 0.1;
    double Next = 0.0;     // the next frequency a step tunes
    double ReturnTo = 0.0; // tuned again when the sweep is over
    std::vector<TSweepStep> Steps;
    QTimer Timer;
};
