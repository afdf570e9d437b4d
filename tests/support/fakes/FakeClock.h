#pragma once

#include "platform/core/Clock.h"

namespace platform
{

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

    void advance(qint64 ms);
    // Sets the wall time alone, as when the user or NTP sets the clock; ticks keep running.
    void setNow(const QDateTime& now) { m_now = now; }

private:
    QDateTime m_now;
    quint64 m_ticks = 1000;
    int m_timerStarts = 0;
};

} // namespace platform
