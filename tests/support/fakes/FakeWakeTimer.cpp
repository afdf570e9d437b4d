/*
 * Holds one wake-up, by tick or by wall time, and registers with its clock for its whole life, so
 * the clock must outlive it.
 */
#include "fakes/FakeWakeTimer.h"

#include "fakes/FakeClock.h"

#include <algorithm>

namespace platform
{

FakeWakeTimer::FakeWakeTimer(FakeClock& clock) : m_clock(clock)
{
    m_clock.adopt(this);
}

FakeWakeTimer::~FakeWakeTimer()
{
    m_clock.release(this);
}

void FakeWakeTimer::startAtTick(quint64 tick)
{
    m_active = true;
    m_wall = false;
    m_tick = tick;
    m_sequence = m_clock.nextSequence();
}

void FakeWakeTimer::startAtWall(const QDateTime& moment)
{
    m_active = true;
    m_wall = true;
    // An earlier clock change must not make this new start due at once.
    m_wallSet = false;
    m_moment = moment;
    m_sequence = m_clock.nextSequence();
}

quint64 FakeWakeTimer::dueTick() const
{
    const quint64 now = m_clock.tickCount();
    if (!m_wall) return m_tick;
    if (m_wallSet) return now;
    return now + quint64(std::max<qint64>(0, m_clock.now().msecsTo(m_moment)));
}

void FakeWakeTimer::fire()
{
    // Cleared before the signal, so a handler can start the timer again.
    m_active = false;
    emit timeout();
}

} // namespace platform
