#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace platform
{
class Clock;
class WakeTimer;
} // namespace platform

// The window's periodic timer, woken only when something is due. Its ticks fall on a grid of
// interval milliseconds counted from the first start, as a periodic timer's would; but after a
// tick that leaves nothing pending it skips the grid's points until wake() says that an input
// has started a duty, and then rejoins the grid at its next point. Meanwhile it wakes only when
// the wall clock's minute turns, or when the wall clock is set, so that a clock read-out can
// follow; the first tick after the start always comes.
class TDueTimer : public QObject
{
    Q_OBJECT
public:
    // pending tells whether a duty waits for the next tick.
    TDueTimer(platform::Clock& clock, int intervalMs, std::function<bool()> pending,
              QObject* parent = nullptr);
    ~TDueTimer() override;

    int interval() const { return m_interval; }
    // From the first start to a stop.
    bool isActive() const { return m_active; }
    void start();
    void stop();
    // A duty has started: ticks come again from the grid's next point. Inside a tick this waits
    // for the tick's end, which looks at what is pending anyway.
    void wake();

    // Whether a tick of the grid is on its way (false while it sleeps until the minute).
    bool gridArmed() const;

signals:
    // A tick of the grid: every duty runs.
    void timeout();
    // The wall clock's minute has turned, or the wall clock was set.
    void minuteTurned();

private:
    quint64 firstPointAtOrAfter(quint64 tick) const;
    void armGrid(quint64 point);
    void gridDue();
    void armMinute();
    void minuteDue();

    platform::Clock& m_clock;
    const int m_interval;
    std::function<bool()> m_pending;
    std::unique_ptr<platform::WakeTimer> m_grid;
    std::unique_ptr<platform::WakeTimer> m_minute;
    bool m_active = false;
    bool m_inTick = false;
    quint64 m_origin = 0;
    quint64 m_due = 0;      // the grid point armed
    quint64 m_lastTick = 0; // the grid point of the last tick
};
