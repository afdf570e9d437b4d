#pragma once

#include "alarm/DateTime.h"

#include <QObject>
#include <QTimer>
#include <optional>

namespace platform
{
class Clock;
}

// A one-shot alarm for a date-time moment. Writing Alarm with a moment later than now stores it
// and enables the alarm; an earlier or equal moment is ignored. From five seconds before the
// moment it checks the clock once a second, and at the first check that finds now later than the
// moment it disables itself and then emits OnTimer. Further away it sleeps on one coarse timer.
class TAlarmClock : public QObject
{
    Q_OBJECT

public:
    explicit TAlarmClock(platform::Clock& clock, QObject* parent = nullptr);

    // The stored moment; the epoch (0.0) while none was ever accepted.
    TDateTime Alarm() const { return m_alarm.value_or(kDateTimeEpoch); }
    void setAlarm(TDateTime moment);

    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // Milliseconds until the next check, -1 while none is pending.
    int nextCheckInMs() const;

    // Waits of more than this are cut short and re-armed.
    static constexpr int kLongestWaitMs = 60 * 1000;
    // From this long before the moment the clock is read every CheckIntervalMs.
    static constexpr int kCheckWindowMs = 5 * 1000;
    static constexpr int kCheckIntervalMs = 1000;

public slots:
    // What a tick of the timer does: goes off when now is later than the moment, otherwise
    // arms the next check.
    void Check();

signals:
    void OnTimer();

private:
    void arm();

    platform::Clock& m_clock;
    QTimer m_timer;
    std::optional<TDateTime> m_alarm;
    bool m_enabled = false;
};
