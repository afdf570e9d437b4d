#pragma once

#include <QDateTime>
#include <QtGlobal>

namespace platform
{

// Wall time, a monotonic tick count and a blocking sleep: the program's only sources of time, so
// that tests can run on a fake clock without sleeping.
class Clock
{
public:
    Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;
    virtual ~Clock() = default;

    // The current local date and time.
    virtual QDateTime now() const = 0;
    // Milliseconds since an arbitrary start, never going back (GetTickCount).
    virtual quint64 tickCount() const = 0;
    // Blocks the calling thread for ms milliseconds.
    virtual void sleep(int ms) = 0;
};

// The machine's clock.
Clock& systemClock();

// A clock that moves only when told to; sleep() advances it instead of blocking.
class FakeClock : public Clock
{
public:
    explicit FakeClock(const QDateTime& start = QDateTime(QDate(2026, 1, 5), QTime(7, 0)));

    QDateTime now() const override { return m_now; }
    quint64 tickCount() const override { return m_ticks; }
    void sleep(int ms) override { advance(ms); }

    void advance(qint64 ms);
    // Sets the wall time alone, as when the user or NTP sets the clock; ticks keep running.
    void setNow(const QDateTime& now) { m_now = now; }

private:
    QDateTime m_now;
    quint64 m_ticks = 1000;
};

} // namespace platform
