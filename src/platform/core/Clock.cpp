#include "platform/core/Clock.h"

#include "platform/core/SystemWakeTimer.h"

#include <QElapsedTimer>
#include <cerrno>
#include <ctime>
#include <sys/prctl.h>

namespace platform
{
namespace
{

class SystemClock final : public Clock
{
public:
    SystemClock() { m_timer.start(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    quint64 tickCount() const override { return quint64(m_timer.elapsed()); }
    void sleep(int ms) override
    {
        if (ms <= 0) return;
        // Every pause asked for here is a least time (the card's protocol, a frame of the slide),
        // not a timer that may be put off: without the kernel's 50 µs of slack the thread wakes
        // as soon as it has passed. The thread's own slack is kept for its other waits.
        const int slack = prctl(PR_GET_TIMERSLACK);
        prctl(PR_SET_TIMERSLACK, 1UL);
        timespec ts{ms / 1000, long(ms % 1000) * 1000000L};
        while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
        }
        if (slack > 0) prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(slack));
    }
    std::unique_ptr<WakeTimer> createWakeTimer() override
    {
        return std::make_unique<SystemWakeTimer>([this] { return tickCount(); });
    }

private:
    QElapsedTimer m_timer;
};

} // namespace

Clock& systemClock()
{
    static SystemClock clock;
    return clock;
}

} // namespace platform
