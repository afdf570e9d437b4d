#pragma once

#include "platform/core/WakeTimer.h"

#include <QTimer>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform
{

// The machine's wake-ups. A tick wake-up is a precise single-shot timer on the monotonic clock. A
// wall wake-up is a timerfd on CLOCK_REALTIME with an absolute expiry and
// TFD_TIMER_CANCEL_ON_SET, so the kernel wakes it at the wall-clock moment itself, after a
// suspend that slept past it, and at once when the wall clock is set; where no timerfd can be
// made it falls back to the monotonic timer, which notices none of those.
class SystemWakeTimer final : public WakeTimer
{
    Q_OBJECT
public:
    // ticksNow gives the clock's tick count, which startAtTick counts on.
    explicit SystemWakeTimer(std::function<quint64()> ticksNow, QObject* parent = nullptr);
    ~SystemWakeTimer() override;

    void startAtTick(quint64 tick) override;
    void startAtWall(const QDateTime& moment) override;
    void stop() override;
    bool isActive() const override;

private:
    void wallReadable();
    void disarmWall();

    std::function<quint64()> m_ticksNow;
    QTimer m_timer;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_wallArmed = false;
};

} // namespace platform
