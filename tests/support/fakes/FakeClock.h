#pragma once

#include "platform/core/Clock.h"

#include <functional>
#include <vector>

namespace platform
{

class FakeWakeTimer;

// A clock that moves only when told to; sleep() advances it instead of blocking.
class FakeClock : public Clock
{
public:
    explicit FakeClock(const QDateTime& start = QDateTime(QDate(2026, 1, 5), QTime(7, 0)));

    QDateTime now() const override { return m_now; }
    quint64 tickCount() const override { return m_ticks; }
    void sleep(int ms) override { advance(ms); }
    // Time stands still here, so no timer of the program's fires by itself: tests call the
    // handler. The starts are counted so that a test can tell a timer was asked to run.
    void startTimer(QTimer&) override { ++m_timerStarts; }
    int timerStarts() const { return m_timerStarts; }
    // Its wake-ups come only inside runUntil.
    std::unique_ptr<WakeTimer> createWakeTimer() override;

    void advance(qint64 ms);
    // Sets the wall time alone, as when the user or NTP sets the clock; ticks keep running. The
    // pending wall wake-ups come at once at the next runUntil, as they do on the machine.
    void setNow(const QDateTime& now);

    // A small event loop on this clock's time: runs the pending wake-ups and the actions given to
    // at() in the order they fall due, moving the time to each, then moves it to tick. What falls
    // due while one of them sleeps runs after it, late, as it would in the program's event loop.
    void at(quint64 tick, std::function<void()> action);
    void runUntil(quint64 tick);
    // Called before the time moves and after each wake-up or action: where a test looks at
    // what the program shows at the moment it shows it.
    void setObserver(std::function<void()> observer) { m_observer = std::move(observer); }
    // How many wake-ups and actions have run so far: the times the loop woke.
    int wakeUps() const { return m_wakeUps; }
    int pendingWakeTimers() const;

    // For FakeWakeTimer.
    void adopt(FakeWakeTimer* timer) { m_wakeTimers.push_back(timer); }
    void release(FakeWakeTimer* timer);
    quint64 nextSequence() { return ++m_sequence; }

private:
    struct Action {
        quint64 tick;
        quint64 sequence;
        std::function<void()> run;
    };

    QDateTime m_now;
    quint64 m_ticks = 1000;
    int m_timerStarts = 0;
    std::vector<FakeWakeTimer*> m_wakeTimers;
    std::vector<Action> m_actions;
    std::function<void()> m_observer;
    quint64 m_sequence = 0;
    int m_wakeUps = 0;
};

} // namespace platform
