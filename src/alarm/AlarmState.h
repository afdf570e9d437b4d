#pragma once

#include "alarm/DateTime.h"

// The daily alarm: whether it is on, the next moment it goes off and the station it tunes.
struct TAlarmState {
    bool FAlarmActive = false;
    TDateTime FAlarmTime = 0.0;
    double FAlarmFreq = 101.1;
};
