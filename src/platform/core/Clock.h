#pragma once

#include "platform/core/WakeTimer.h"

#include <QDateTime>
#include <QTimer>
#include <QtGlobal>
#include <memory>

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
    // Starts a timer that runs on this clock's time. The machine's clock starts it as it is; a
    // clock whose time moves only when told leaves it stopped, and its owner fires it.
    virtual void startTimer(QTimer& timer) { timer.start(); }
    // A one-shot wake-up on this clock's tick count or wall time; nullptr where this clock keeps
    // none (its time is only ever read).
    virtual std::unique_ptr<WakeTimer> createWakeTimer() = 0;
};

// The machine's clock.
Clock& systemClock();

} // namespace platform
