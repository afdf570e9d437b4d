#include "platform/core/Clock.h"

#include "platform/core/SystemWakeTimer.h"

#include <QElapsedTimer>
#include <cerrno>
#include <ctime>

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
        timespec ts{ms / 1000, long(ms % 1000) * 1000000L};
        while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
        }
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
