/*
 * Runs one pending wake-up at a time, either on a QTimer for ticks or on a timerfd for wall time,
 * and reports both through the same timeout signal. Starting one kind cancels the other.
 * m_wallArmed records whether the timerfd is set, and its socket notifier is enabled along with
 * it.
 */
#include "platform/core/SystemWakeTimer.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <sys/timerfd.h>
#include <unistd.h>

namespace platform
{

SystemWakeTimer::SystemWakeTimer(std::function<quint64()> ticksNow, QObject* parent)
    : WakeTimer(parent), m_ticksNow(std::move(ticksNow))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &WakeTimer::timeout);
    m_fd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd >= 0) {
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        m_notifier->setEnabled(false);
        connect(m_notifier.get(), &QSocketNotifier::activated, this,
                &SystemWakeTimer::wallReadable);
    }
}

SystemWakeTimer::~SystemWakeTimer()
{
    // The notifier watches m_fd, so it has to go before the descriptor is closed.
    m_notifier.reset();
    if (m_fd >= 0) ::close(m_fd);
}

void SystemWakeTimer::startAtTick(quint64 tick)
{
    disarmWall();
    const quint64 now = m_ticksNow();
    // The ticks are unsigned; without the comparison a tick already past would wrap round to a
    // huge wait instead of firing at once.
    const quint64 wait = tick > now ? tick - now : 0;
    // QTimer takes an int, so a wait beyond about 24.8 days is cut short and fires early; the
    // caller has to look at the tick count again.
    m_timer.start(int(std::min<quint64>(wait, quint64(std::numeric_limits<int>::max()))));
}

void SystemWakeTimer::startAtWall(const QDateTime& moment)
{
    m_timer.stop();
    if (m_fd < 0) {
        const qint64 wait = std::max<qint64>(0, QDateTime::currentDateTime().msecsTo(moment));
        m_timer.start(int(std::min<qint64>(wait, std::numeric_limits<int>::max())));
        return;
    }
    // An expiry of zero would disarm the timerfd, so the epoch and anything earlier become 1 ms, a
    // moment long past that fires at once. 1500 ms splits into 1 s and 500000000 ns.
    const qint64 ms = std::max<qint64>(1, moment.toMSecsSinceEpoch());
    itimerspec expiry{};
    expiry.it_value.tv_sec = time_t(ms / 1000);
    expiry.it_value.tv_nsec = long(ms % 1000) * 1000000L;
    if (::timerfd_settime(m_fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &expiry, nullptr) !=
        0) {
        // Only a bad moment fails here; come at once so that the caller looks at the time again.
        m_wallArmed = false;
        m_timer.start(0);
        return;
    }
    m_wallArmed = true;
    m_notifier->setEnabled(true);
}

void SystemWakeTimer::stop()
{
    m_timer.stop();
    disarmWall();
}

bool SystemWakeTimer::isActive() const
{
    return m_timer.isActive() || m_wallArmed;
}

void SystemWakeTimer::wallReadable()
{
    // Either the moment came (eight bytes: the expiry count) or the wall clock was set
    // (ECANCELED); both end this wake-up.
    std::uint64_t expiries = 0;
    const ssize_t n = ::read(m_fd, &expiries, sizeof expiries);
    // Nothing to read yet, so the wake-up stays armed.
    if (n < 0 && errno == EAGAIN) return;
    // Disarmed before the signal, so that a slot may start the next wake-up without it being
    // cancelled on return.
    disarmWall();
    emit timeout();
}

void SystemWakeTimer::disarmWall()
{
    // Without a timerfd m_wallArmed stays false, so the null notifier is not touched.
    if (!m_wallArmed) return;
    m_wallArmed = false;
    m_notifier->setEnabled(false);
    // An all-zero expiry is how timerfd_settime disarms a timer.
    const itimerspec off{};
    ::timerfd_settime(m_fd, 0, &off, nullptr);
}

} // namespace platform
