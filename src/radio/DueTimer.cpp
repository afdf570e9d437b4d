#include "radio/DueTimer.h"

#include "platform/core/Clock.h"
#include "platform/core/WakeTimer.h"

#include <QTime>
#include <algorithm>

TDueTimer::TDueTimer(platform::Clock& clock, int intervalMs, std::function<bool()> pending,
                     QObject* parent)
    : QObject(parent), m_clock(clock), m_interval(std::max(1, intervalMs)),
      m_pending(std::move(pending)), m_grid(clock.createWakeTimer()),
      m_minute(clock.createWakeTimer())
{
    // A clock without wake-ups (one that is only read) leaves the ticks to whoever drives it.
    if (m_grid) connect(m_grid.get(), &platform::WakeTimer::timeout, this, &TDueTimer::gridDue);
    if (m_minute)
        connect(m_minute.get(), &platform::WakeTimer::timeout, this, &TDueTimer::minuteDue);
}

TDueTimer::~TDueTimer() = default;

bool TDueTimer::gridArmed() const
{
    return m_grid && m_grid->isActive();
}

void TDueTimer::start()
{
    if (m_active) return;
    m_active = true;
    m_origin = m_clock.tickCount();
    m_lastTick = m_origin;
    armGrid(m_origin + quint64(m_interval));
    armMinute();
}

void TDueTimer::stop()
{
    m_active = false;
    if (m_grid) m_grid->stop();
    if (m_minute) m_minute->stop();
}

void TDueTimer::wake()
{
    if (!m_active || m_inTick || gridArmed()) return;
    // The next point still to come; a point at this very moment counts, once.
    armGrid(std::max(firstPointAtOrAfter(m_clock.tickCount()), m_lastTick + quint64(m_interval)));
}

quint64 TDueTimer::firstPointAtOrAfter(quint64 tick) const
{
    const quint64 step = quint64(m_interval);
    if (tick <= m_origin + step) return m_origin + step;
    return m_origin + (tick - m_origin + step - 1) / step * step;
}

void TDueTimer::armGrid(quint64 point)
{
    m_due = point;
    if (m_grid) m_grid->startAtTick(point);
}

void TDueTimer::gridDue()
{
    if (!m_active) return;
    // As a periodic timer does: the next point follows this one; points that passed while the
    // thread was busy fold into this late tick instead of coming one after another.
    const quint64 firedAt = m_clock.tickCount();
    const quint64 next = firstPointAtOrAfter(std::max(firedAt, m_due + quint64(m_interval)));
    m_lastTick = m_due;
    m_inTick = true;
    // A duty that raises ends the tick too: the error box comes from the event loop, and the
    // ticks must go on after it.
    struct TickEnd {
        TDueTimer& timer;
        quint64 next;
        ~TickEnd()
        {
            timer.m_inTick = false;
            if (timer.m_active && timer.m_pending()) timer.armGrid(next);
        }
    } end{*this, next};
    emit timeout();
}

void TDueTimer::armMinute()
{
    if (!m_minute) return;
    const QDateTime now = m_clock.now();
    const int into = now.time().msecsSinceStartOfDay() % 60000;
    m_minute->startAtWall(now.addMSecs(60000 - into));
}

void TDueTimer::minuteDue()
{
    if (!m_active) return;
    // Armed first, so that a read-out that raises does not end the minutes.
    armMinute();
    emit minuteTurned();
}
