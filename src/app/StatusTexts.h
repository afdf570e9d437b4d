#pragma once

#include <QString>
#include <QTime>

// The clock read-out's text: "hh:mm AM/PM" on the 12-hour clock, 12 for the hours after
// midnight and noon, always eight characters.
QString ClockText(const QTime& time);
