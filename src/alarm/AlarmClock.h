#pragma once

#include "alarm/DateTime.h"

#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>

namespace platform
{
class Clock;
class WakeTimer;
} // namespace platform

// A one-shot alarm for a date-time moment. Writing Alarm with a moment later than now stores it
// and enables the alarm; an earlier or equal moment is ignored. From five seconds before the
// moment it checks the clock once a second, and at the first check that finds now later than the
// moment it disables itself and then emits OnTimer. Further away it sleeps on one wake-up at the
// wall-clock moment five seconds before, which also comes when the wall clock is set.
class TAlarmClock : public QObject
{
    Q_OBJECT

public:
    explicit TAlarmClock(platform::Clock& clock, QObject* parent = nullptr);
    ~TAlarmClock() override;

    // The stored moment; the epoch (0.0) while none was ever accepted.
    TDateTime Alarm() const { return m_alarm.value_or(kDateTimeEpoch); }
    void setAlarm(TDateTime moment);

    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // Milliseconds from now until the next check, -1 while none is pending.
    int nextCheckInMs() const;

    // On a clock that keeps no wake-ups, waits of more than this are cut short and re-armed.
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
    void start(qint64 waitMs, qint64 leftMs);
    void stop();

    platform::Clock& m_clock;
    std::unique_ptr<platform::WakeTimer> m_wake; // null on a clock that keeps no wake-ups
    QTimer m_timer;                              // then this, on the monotonic clock
    std::optional<QDateTime> m_dueOnWall;        // the far wake-up's moment
    quint64 m_dueTick = 0;                       // or the last seconds' next check
    std::optional<TDateTime> m_alarm;
    bool m_enabled = false;
};
