#pragma once

#include "platform/core/WakeTimer.h"

namespace platform
{

class FakeClock;

// A wake-up on a FakeClock's time: it comes only while the clock runs its wake-ups
// (FakeClock::runUntil), and a wall wake-up comes at once after FakeClock::setNow, as a real one
// does when the wall clock is set.
class FakeWakeTimer final : public WakeTimer
{
    Q_OBJECT
public:
    explicit FakeWakeTimer(FakeClock& clock);
    ~FakeWakeTimer() override;

    void startAtTick(quint64 tick) override;
    void startAtWall(const QDateTime& moment) override;
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    // The tick count at which it comes, reckoned at the clock's current time.
    quint64 dueTick() const;
    // The order in which wake-ups due at the same tick come: the one started first.
    quint64 sequence() const { return m_sequence; }
    void wallClockSet() { m_wallSet = true; }
    // Run by the clock: it is no longer pending, then it comes.
    void fire();

private:
    FakeClock& m_clock;
    bool m_active = false;
    bool m_wall = false;
    bool m_wallSet = false;
    quint64 m_tick = 0;
    QDateTime m_moment;
    quint64 m_sequence = 0;
};

} // namespace platform
