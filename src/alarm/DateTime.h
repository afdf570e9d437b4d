#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace platform
{
class Clock;
}

// A moment in local wall time: the integral part counts days from 30 December 1899, the fraction
// is the time of day; one day is 1.0. Adding 1 gives the same time of day on the next day, also
// across a change to or from daylight saving time.
using TDateTime = double;

// 0.0, 30 December 1899 at midnight.
inline constexpr TDateTime kDateTimeEpoch = 0.0;

// Raises EConvertError "Invalid argument to date encode" / "... time encode" when a part is out
// of range (year 1..9999, hour 0..23, minute and second 0..59, millisecond 0..999).
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);

// The midnight that starts the day of value, and the time of day alone. Meant for moments after
// the epoch.
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

// Milliseconds since the epoch in wall time, rounded; moments are compared at this resolution so
// that sums such as "moment + 1 day" compare equal to the same moment encoded directly.
qint64 DateTimeToMSecs(TDateTime value);
TDateTime MSecsToDateTime(qint64 msecs);

// Local wall date and time, both ways; an invalid QDateTime gives the epoch.
TDateTime ToDateTime(const QDateTime& value);
QDateTime ToQDateTime(TDateTime value);

// The clock's current moment.
TDateTime Now(const platform::Clock& clock);

// "08:30 PM": two-digit hour of the 12-hour clock (12 for the hours after midnight and noon),
// two-digit minutes, a blank, "AM" before noon and "PM" from noon on. The alarm time field's form.
QString TimeFieldText(TDateTime value);

// Reads the alarm time field: hour 1..12 with one or two digits, ":", two-digit minutes, "AM" or
// "PM"; 12 AM is midnight, 12 PM noon. Returns the time of day. Raises EConvertError
// "'<text>' is not a valid time" for anything else, such as "00:15 AM" or "13:15 PM".
TDateTime TimeFieldToTime(const QString& text);

// "8:00:00 AM": the one form in which the alarm's time of day is stored, chosen independently of
// the user's locale so that a stored time stays readable after the locale changes.
QString StoredTimeText(TDateTime value);

// Reads a stored time of day: "8:00:00 AM", "8:00 AM", "08:00 AM" and the 24-hour forms "20:00"
// and "20:00:00"; letter case and blanks around the parts do not matter. Raises EConvertError
// "'<text>' is not a valid time" for anything else.
TDateTime StoredTimeToTime(const QString& text);

// "Mar 2, 1999  8:5 AM": English abbreviated month, day, four-digit year, two blanks, hour of the
// 12-hour clock and minutes without leading zeros. Empty for a value so far from the epoch that
// it names no date.
QString MomentText(TDateTime value);
