#pragma once

#include "alarm/DateTime.h"

#include <QString>
#include <QStringList>

namespace platform
{
class Clock;
}

// The alarm's rules that need no window: when it goes off next and what the setup dialog and the
// status message show.

// Today at the time of day of timeOfDay, or one day later when that moment is not later than now
// (equal counts as not later). Only the time of day of timeOfDay is used.
TDateTime NextAlarmMoment(TDateTime timeOfDay, TDateTime now);
TDateTime NextAlarmMoment(TDateTime timeOfDay, const platform::Clock& clock);

// The frequency list of the setup dialog: the preset texts in their order, each added only when no
// text equal to it without regard to case is in the list yet.
QStringList UniquePresetTexts(const QStringList& presets);

// A frequency in MHz rounded to three decimals, right-aligned in seven characters ("101.100",
// " 88.700").
QString FrequencyFieldText(double mhz);

// What the clock read-out reports on a Shift-press: "Alarm set for: " and the moment, or
// "Alarm not active".
QString AlarmStatusText(bool active, TDateTime moment);
