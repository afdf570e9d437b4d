/*
 * Simulates time for tests: advance() moves the wall time and the tick count together, setNow()
 * the wall time alone. runUntil() picks the earliest of the active wake timers and the queued
 * actions, moves the time to it, runs it and searches again, so a handler may itself start timers,
 * queue actions or sleep. Timers and actions draw on one sequence counter, which settles ties.
 */
#include "fakes/FakeClock.h"

#include "fakes/FakeWakeTimer.h"

#include <algorithm>

namespace platform
{

FakeClock::FakeClock(const QDateTime& start) : m_now(start) {}

std::unique_ptr<WakeTimer> FakeClock::createWakeTimer()
{
    return std::make_unique<FakeWakeTimer>(*this);
}

void FakeClock::advance(qint64 ms)
{
    if (m_observer) m_observer();
    m_now = m_now.addMSecs(ms);
    m_ticks += quint64(ms);
}

void FakeClock::setNow(const QDateTime& now)
{
    m_now = now;
    for (FakeWakeTimer* t : m_wakeTimers)
        t->wallClockSet();
}

void FakeClock::at(quint64 tick, std::function<void()> action)
{
    m_actions.push_back({tick, nextSequence(), std::move(action)});
}

void FakeClock::release(FakeWakeTimer* timer)
{
    m_wakeTimers.erase(std::remove(m_wakeTimers.begin(), m_wakeTimers.end(), timer),
                       m_wakeTimers.end());
}

int FakeClock::pendingWakeTimers() const
{
    return int(std::count_if(m_wakeTimers.begin(), m_wakeTimers.end(),
                             [](const FakeWakeTimer* t) { return t->isActive(); }));
}

void FakeClock::runUntil(quint64 tick)
{
    for (;;) {
        // The earliest due of everything pending; ties go to what was started first.
        FakeWakeTimer* timer = nullptr;
        auto action = m_actions.end();
        quint64 due = 0, sequence = 0;
        const auto better = [&](quint64 d, quint64 s) {
            return (!timer && action == m_actions.end()) || d < due || (d == due && s < sequence);
        };
        for (FakeWakeTimer* t : m_wakeTimers) {
            if (!t->isActive()) continue;
            const quint64 d = t->dueTick();
            if (better(d, t->sequence())) {
                timer = t, action = m_actions.end(), due = d, sequence = t->sequence();
            }
        }
        for (auto a = m_actions.begin(); a != m_actions.end(); ++a) {
            if (better(a->tick, a->sequence)) {
                timer = nullptr, action = a, due = a->tick, sequence = a->sequence;
            }
        }
        if ((!timer && action == m_actions.end()) || due > tick) break;
        // A handler that slept may have passed this tick already: with the ticks at 1500 and a due
        // of 1200 the item runs late and time does not go back.
        if (due > m_ticks) advance(qint64(due - m_ticks));
        ++m_wakeUps;
        if (timer) {
            timer->fire();
        } else {
            // Taken out of the list before it runs, because the action may call at(), which can
            // reallocate m_actions and invalidate the iterator.
            const std::function<void()> run = std::move(action->run);
            m_actions.erase(action);
            run();
        }
        if (m_observer) m_observer();
    }
    if (tick > m_ticks) advance(qint64(tick - m_ticks));
}

} // namespace platform
