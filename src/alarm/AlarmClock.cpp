#include "alarm/AlarmClock.h"

#include "platform/core/Clock.h"

#include <algorithm>

TAlarmClock::TAlarmClock(platform::Clock& clock, QObject* parent) : QObject(parent), m_clock(clock)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TAlarmClock::Check);
}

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
    return m_timer.isActive() ? m_timer.interval() : -1;
}

void TAlarmClock::Check()
{
    if (!m_enabled || !m_alarm) {
        m_timer.stop();
        return;
    }
    if (DateTimeToMSecs(Now(m_clock)) > DateTimeToMSecs(*m_alarm)) {
        m_timer.stop();
        m_enabled = false;
        emit OnTimer();
        return;
    }
    arm();
}

void TAlarmClock::arm()
{
    if (!m_enabled || !m_alarm) {
        m_timer.stop();
        return;
    }
    // The timer runs on the monotonic clock, which stands still during a suspend and ignores the
    // wall clock being set or changing to or from daylight saving time; capping every wait makes
    // the wall clock be read again at least once a minute, so such a jump past the moment delays
    // the alarm by a minute at most.
    const qint64 left = DateTimeToMSecs(*m_alarm) - DateTimeToMSecs(Now(m_clock));
    if (left > kCheckWindowMs) {
        m_timer.setTimerType(Qt::CoarseTimer);
        m_timer.start(int(std::min<qint64>(left - kCheckWindowMs, kLongestWaitMs)));
    } else {
        // The last check of the window lands just after the moment, not up to a second later.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.start(int(std::clamp<qint64>(left + 1, 1, kCheckIntervalMs)));
    }
}
