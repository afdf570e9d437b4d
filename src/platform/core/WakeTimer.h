#pragma once

#include <QDateTime>
#include <QObject>
#include <QtGlobal>

namespace platform
{

// A one-shot wake-up on one of a clock's two times, made by that clock (Clock::createWakeTimer).
// Starting it again replaces the pending wake-up.
class WakeTimer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    WakeTimer(const WakeTimer&) = delete;
    WakeTimer& operator=(const WakeTimer&) = delete;

    // Comes when the clock's tick count reaches tick; at once when it has already.
    virtual void startAtTick(quint64 tick) = 0;
    // Comes when the wall clock reaches moment, or as soon as the wall clock is set (by hand, by
    // a time service stepping it, by a resume from suspend), whichever is first: the wall time
    // the caller reckoned from is then no longer the time, and it must look again.
    virtual void startAtWall(const QDateTime& moment) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void timeout();
};

} // namespace platform
