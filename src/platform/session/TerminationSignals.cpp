/*
 * The handler only writes a byte into a process-wide socket pair; drain() reads the other end in
 * ordinary code. Both requested() and the notifier from watch() go through drain(), so either may
 * use up the bytes, and m_requested remembers the stop.
 */
#include "platform/session/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

int g_pipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int sig)
{
    // write() may change errno under the code the signal interrupted.
    const int saved = errno;
    const char byte = char(sig);
    // Only async-signal-safe calls here; a full pipe just means a request is already pending.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

} // namespace

TTerminationSignals::TTerminationSignals(QObject* parent) : QObject(parent)
{
    // Non-blocking ends let the handler return on a full buffer and drain() stop on an empty one.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) return;
    struct sigaction sa {
    };
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : kSignals)
        ::sigaction(sig, &sa, nullptr);
}

TTerminationSignals::~TTerminationSignals()
{
    struct sigaction sa {
    };
    // Handlers go before the descriptors: a later one would write to a closed or reused number.
    sa.sa_handler = SIG_DFL;
    for (int sig : kSignals)
        ::sigaction(sig, &sa, nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    for (int& fd : g_pipe)
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
}

bool TTerminationSignals::drain()
{
    bool any = false;
    char buf[16];
    // Pending stops merge: 20 bytes take reads of 16 and 4, yet return one true.
    while (g_pipe[0] >= 0 && ::read(g_pipe[0], buf, sizeof buf) > 0)
        any = true;
    if (any) m_requested = true;
    return any;
}

bool TTerminationSignals::requested()
{
    drain();
    return m_requested;
}

void TTerminationSignals::watch()
{
    if (m_notifier || g_pipe[0] < 0) return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        if (drain()) emit terminationRequested();
    });
    // A stop taken by requested() before leaves nothing in the pipe to wake the notifier.
    drain();
    // Queued, so the emission waits for the event loop instead of running inside watch().
    if (m_requested)
        QMetaObject::invokeMethod(
            this, [this] { emit terminationRequested(); }, Qt::QueuedConnection);
}
