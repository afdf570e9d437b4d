#include "platform/v4l2/V4l2RdsReader.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform
{

namespace
{

// Sent to a reading thread to end its read(2); the handler does nothing, and without
// SA_RESTART the read returns EINTR. Nothing else of the program uses SIGURG.
constexpr int kWakeSignal = SIGURG;

void installWakeHandler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction sa {
        };
        sa.sa_handler = [](int) {};
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0;
        ::sigaction(kWakeSignal, &sa, nullptr);
    });
}

// A read takes what the driver has, up to this many records.
constexpr size_t kRecords = 256;

} // namespace

std::unique_ptr<V4l2RdsReader> V4l2RdsReader::open(const QString& path, int* err)
{
    int fd = -1;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (err) *err = errno;
        return nullptr;
    }
    installWakeHandler();
    return std::unique_ptr<V4l2RdsReader>(new V4l2RdsReader(fd));
}

V4l2RdsReader::V4l2RdsReader(int fd) : m_fd(fd) {}

V4l2RdsReader::~V4l2RdsReader()
{
    ::close(m_fd);
}

bool V4l2RdsReader::read(QByteArray& out)
{
    {
        std::unique_lock lock(m_mutex);
        if (m_read)
            m_stopped.wait_for(lock, std::chrono::milliseconds(kPaceMs),
                               [this] { return bool(m_stop); });
        if (m_stop) return false;
        m_reader = pthread_self();
    }
    char buffer[kRecords * 3];
    ssize_t got = 0;
    do {
        got = ::read(m_fd, buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR && !m_stop);
    {
        std::lock_guard lock(m_mutex);
        m_reader.reset();
    }
    if (m_stop) return false;
    // An error (the device gone, another reader holding it) or an end: nothing more comes.
    if (got <= 0) return false;
    m_read = true;
    out.append(buffer, got);
    return true;
}

void V4l2RdsReader::stop()
{
    std::lock_guard lock(m_mutex);
    m_stop = true;
    m_stopped.notify_all();
    if (m_reader) pthread_kill(*m_reader, kWakeSignal);
}

} // namespace platform
