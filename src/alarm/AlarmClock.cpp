#include "alarm/AlarmClock.h"

#include "platform/core/Clock.h"
#include "platform/core/WakeTimer.h"

#include <algorithm>
#include <limits>

TAlarmClock::TAlarmClock(platform::Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_wake(clock.createWakeTimer())
{
    if (m_wake) {
        connect(m_wake.get(), &platform::WakeTimer::timeout, this, &TAlarmClock::Check);
    } else {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &TAlarmClock::Check);
    }
}

TAlarmClock::~TAlarmClock() = default;

void TAlarmClock::setAlarm(TDateTime moment)
{
    if (DateTimeToMSecs(moment) <= DateTimeToMSecs(Now(m_clock))) return;
    m_alarm = moment;
    m_enabled = true;
    arm();
}

void TAlarmClock::setEnabled(bool enabled)
{
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    arm();
}

int TAlarmClock::nextCheckInMs() const
{
    if (!m_wake) return m_timer.isActive() ? m_timer.interval() : -1;
    if (!m_wake->isActive()) return -1;
    // Reckoned from now, as the wake-up is: time that passed since it was armed counts.
    const qint64 left = m_dueOnWall ? m_clock.now().msecsTo(*m_dueOnWall)
                                    : qint64(m_dueTick) - qint64(m_clock.tickCount());
    return int(std::clamp<qint64>(left, 0, std::numeric_limits<int>::max()));
}

void TAlarmClock::Check()
{
    if (!m_enabled || !m_alarm) {
        stop();
        return;
    }
    if (DateTimeToMSecs(Now(m_clock)) > DateTimeToMSecs(*m_alarm)) {
        stop();
        m_enabled = false;
        emit OnTimer();
        return;
    }
    arm();
}

void TAlarmClock::arm()
{
    if (!m_enabled || !m_alarm) {
        stop();
        return;
    }
    const qint64 left = DateTimeToMSecs(*m_alarm) - DateTimeToMSecs(Now(m_clock));
    if (left > kCheckWindowMs) {
        start(left - kCheckWindowMs, left);
    } else {
        // The last check of the window lands just after the moment, not up to a second later.
        start(std::clamp<qint64>(left + 1, 1, kCheckIntervalMs), left);
    }
}

void TAlarmClock::start(qint64 waitMs, qint64 leftMs)
{
    const bool far = leftMs > kCheckWindowMs;
    if (m_wake) {
        // The far wait is on the wall clock, whose wake-up also comes after a suspend that slept
        // past it and at once when the clock is set: no wake-ups in between are needed to notice
        // a jump. The last seconds' checks are on the tick count, a second apart whatever the
        // wall clock does.
        if (far) {
            m_dueOnWall = ToQDateTime(*m_alarm).addMSecs(-kCheckWindowMs);
            m_wake->startAtWall(*m_dueOnWall);
        } else {
            m_dueOnWall.reset();
            m_dueTick = m_clock.tickCount() + quint64(waitMs);
            m_wake->startAtTick(m_dueTick);
        }
        return;
    }
    // The monotonic clock stands still during a suspend and ignores the wall clock being set or
    // changing to or from daylight saving time; capping every wait makes the wall clock be read
    // again at least once a minute, so such a jump past the moment delays the alarm by a minute
    // at most.
    m_timer.setTimerType(far ? Qt::CoarseTimer : Qt::PreciseTimer);
    m_timer.start(int(far ? std::min<qint64>(waitMs, kLongestWaitMs) : waitMs));
}

void TAlarmClock::stop()
{
    if (m_wake) m_wake->stop();
    m_timer.stop();
}
