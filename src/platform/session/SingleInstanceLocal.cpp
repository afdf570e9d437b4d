#include "platform/session/SingleInstanceLocal.h"

#include "platform/session/SingleInstancePeer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace platform
{

namespace
{

// Pause between attempts while the running copy has the lock but is not listening yet.
constexpr int kRetryPauseMs = 20;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Makes the directory if it is missing and accepts it only when it is this user's own and
// closed to everyone else. A directory we did not make is never repaired, only refused.
bool ensurePrivateDirectory(const QString& path, QString* why)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) == 0) {
        // The umask may have taken bits away, never added any.
        ::chmod(native.constData(), 0700);
    } else if (errno != EEXIST) {
        *why = QStringLiteral("cannot create %1: %2").arg(path, systemError(errno));
        return false;
    }
    struct stat st {
    };
    if (::lstat(native.constData(), &st) != 0) {
        *why = QStringLiteral("cannot examine %1: %2").arg(path, systemError(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *why = QStringLiteral("%1 is not a directory").arg(path);
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        *why = QStringLiteral("%1 belongs to another user").arg(path);
        return false;
    }
    if ((st.st_mode & 0077) != 0) {
        *why = QStringLiteral("%1 is open to other users (mode %2)")
                   .arg(path)
                   .arg(st.st_mode & 0777, 3, 8, QLatin1Char('0'));
        return false;
    }
    return true;
}

// The socket address for path; false when the path does not fit into one.
bool socketAddress(const QString& path, sockaddr_un* address)
{
    const QByteArray native = QFile::encodeName(path);
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    if (size_t(native.size()) >= sizeof address->sun_path) return false;
    std::memcpy(address->sun_path, native.constData(), size_t(native.size()));
    return true;
}

// Closes a descriptor when it goes out of scope, unless released.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// Waits until fd is ready for events or the deadline passes; false on the deadline or an error.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int rc = ::poll(&p, 1, int(qMax<qint64>(0, deadline.remainingTime())));
        if (rc < 0 && errno == EINTR) continue;
        return rc > 0;
    }
}

QString lockName(const QString& exeFileName)
{
    const QString name = QFileInfo(exeFileName).fileName();
    return name.isEmpty() || name == QLatin1String("..") || name == QLatin1String(".")
               ? QStringLiteral("wavedeck")
               : name;
}

// The lock holder's note of itself. A failure to write it costs only the name in a later
// copy's line.
void noteSelf(int fd, const QString& display)
{
    const QByteArray note = QByteArray::number(qint64(::getpid())) + '\n' + display.toUtf8() + '\n';
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t n = ::pwrite(fd, note.constData(), size_t(note.size()), 0);
    }
}

RunningCopy readNote(int fd)
{
    char buffer[256];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return {};
    const QList<QByteArray> lines = QByteArray(buffer, n).split('\n');
    RunningCopy copy;
    bool ok = false;
    copy.pid = lines.value(0).toLongLong(&ok);
    if (!ok || copy.pid <= 0) return {};
    // Only a whole note counts: one cut off by a write under way names no display.
    if (lines.size() >= 3) copy.display = QString::fromUtf8(lines.at(1)).left(64);
    return copy;
}

} // namespace

SingleInstanceLocal::SingleInstanceLocal(int peerTimeoutMs, QObject* parent)
    : SingleInstance(parent), m_peerTimeoutMs(peerTimeoutMs)
{
}

SingleInstanceLocal::~SingleInstanceLocal()
{
    // While the lock is held no newer copy can have put its own socket in place of ours.
    closeChannel();
    if (m_lockFd >= 0) ::close(m_lockFd);
}

QString SingleInstanceLocal::runtimeDirectory(const QString& xdgRuntimeDir, uint uid)
{
    if (!xdgRuntimeDir.isEmpty() && QDir::isAbsolutePath(xdgRuntimeDir))
        return QDir::cleanPath(xdgRuntimeDir) + QStringLiteral("/wavedeck");
    return QStringLiteral("/tmp/wavedeck-%1").arg(uid);
}

QString SingleInstanceLocal::fallbackDirectory(const QString& xdgCacheHome, const QString& home)
{
    QString cache;
    if (!xdgCacheHome.isEmpty() && QDir::isAbsolutePath(xdgCacheHome))
        cache = QDir::cleanPath(xdgCacheHome);
    else if (!home.isEmpty() && QDir::isAbsolutePath(home) && QDir::cleanPath(home) != "/")
        cache = QDir::cleanPath(home) + QStringLiteral("/.cache");
    else
        return {};
    return cache + QStringLiteral("/wavedeck/runtime");
}

QString SingleInstanceLocal::runtimeDirectory()
{
    return runtimeDirectory(qEnvironmentVariable("XDG_RUNTIME_DIR"), ::geteuid());
}

QByteArray SingleInstanceLocal::requestMessage()
{
    return QByteArrayLiteral("WAVEDECK activate\n");
}

QByteArray SingleInstanceLocal::replyMessage()
{
    return QByteArrayLiteral("ok\n");
}

SingleInstance::Role SingleInstanceLocal::acquire(const QString& exeFileName)
{
    if (m_role) {
        // The display may be known only now: the note follows it.
        if (m_lockFd >= 0) noteSelf(m_lockFd, displayName());
        return *m_role;
    }
    m_error.clear();
    // Unguarded unless the lock is really taken below.
    m_role = Role::First;

    m_directory = runtimeDirectory();
    QString refused;
    if (!ensurePrivateDirectory(m_directory, &refused)) {
        // Another user can squat the shared place before this user's first start; the guard
        // then moves to a place only this user can write to, the same for every later copy.
        const QString fallback =
            fallbackDirectory(qEnvironmentVariable("XDG_CACHE_HOME"), QDir::homePath());
        QString why;
        if (fallback.isEmpty() || !QDir().mkpath(QFileInfo(fallback).path()) ||
            !ensurePrivateDirectory(fallback, &why)) {
            m_error = QStringLiteral("%1, and %2").arg(refused, why.isEmpty() ? fallback : why);
            return *m_role;
        }
        m_error = QStringLiteral("%1; the running copy is guarded from %2 instead")
                      .arg(refused, fallback);
        m_directory = fallback;
    }
    const QString name = lockName(exeFileName);
    m_lockPath = m_directory + QLatin1Char('/') + name + QStringLiteral(".lock");
    m_socketPath = m_directory + QLatin1Char('/') + name + QStringLiteral(".socket");

    const int fd = ::open(QFile::encodeName(m_lockPath).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_error = QStringLiteral("cannot open %1: %2").arg(m_lockPath, systemError(errno));
        return *m_role;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        m_lockFd = fd;
        noteSelf(fd, displayName());
        return *m_role;
    }
    const int error = errno;
    if (error == EWOULDBLOCK) m_running = readNote(fd);
    ::close(fd);
    if (error == EWOULDBLOCK) {
        m_role = Role::Second;
    } else {
        m_error = QStringLiteral("cannot lock %1: %2").arg(m_lockPath, systemError(error));
    }
    return *m_role;
}

bool SingleInstanceLocal::listen()
{
    if (m_role != Role::First || m_lockFd < 0) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("only the copy that holds the lock can listen");
        return false;
    }
    if (m_listener) return true;

    sockaddr_un address;
    if (!socketAddress(m_socketPath, &address)) {
        m_error = QStringLiteral("cannot listen on %1: the path is too long").arg(m_socketPath);
        return false;
    }
    // Holding the lock, any socket file here is a leftover of a copy that died.
    ::unlink(address.sun_path);
    Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.get() < 0 ||
        ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(address.sun_path, 0600) != 0 || ::listen(fd.get(), SOMAXCONN) != 0) {
        m_error = QStringLiteral("cannot listen on %1: %2").arg(m_socketPath, systemError(errno));
        ::unlink(address.sun_path);
        return false;
    }
    m_listenFd = fd.release();
    m_listener = new QSocketNotifier(m_listenFd, QSocketNotifier::Read, this);
    connect(m_listener, &QSocketNotifier::activated, this, &SingleInstanceLocal::onNewConnection);
    m_error.clear();
    return true;
}

void SingleInstanceLocal::closeChannel()
{
    if (!m_listener) return;
    delete m_listener;
    m_listener = nullptr;
    ::close(m_listenFd);
    m_listenFd = -1;
    ::unlink(QFile::encodeName(m_socketPath).constData());
}

void SingleInstanceLocal::onNewConnection()
{
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            break; // EAGAIN: all taken; anything else: the next notification retries
        }
        auto* peer =
            new SingleInstancePeer(fd, requestMessage(), replyMessage(), m_peerTimeoutMs, this);
        peer->setRequestHandler(requestPrefix(), requestHandler(), kMaxRequest);
        connect(peer, &SingleInstancePeer::requested, this, &SingleInstance::activationRequested);
        m_peers.append(peer);
    }
    m_peers.removeIf([](const QPointer<SingleInstancePeer>& p) { return p.isNull(); });
    // Peers that hold on must not lock the next genuine request out.
    while (m_peers.size() > kMaxPeers) {
        if (SingleInstancePeer* oldest = m_peers.takeFirst()) oldest->drop();
    }
}

bool SingleInstanceLocal::requestActivation(int timeoutMs)
{
    const std::optional<QByteArray> reply = sendRequest(requestMessage(), timeoutMs);
    return reply == replyMessage();
}

std::optional<QByteArray> SingleInstanceLocal::sendRequest(const QByteArray& request, int timeoutMs)
{
    if (m_role != Role::Second || request.size() > kMaxRequest) return std::nullopt;
    sockaddr_un address;
    if (!socketAddress(m_socketPath, &address)) return std::nullopt;
    const QDeadlineTimer deadline(qMax(0, timeoutMs));
    for (;;) {
        // Non-blocking: a running copy that takes no connections must not hold this one.
        Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (fd.get() < 0) return std::nullopt;
        int rc;
        do {
            rc = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
        } while (rc != 0 && errno == EINTR);
        if (rc == 0) {
            for (qsizetype sent = 0; sent < request.size();) {
                const ssize_t n = ::send(fd.get(), request.constData() + sent,
                                         size_t(request.size() - sent), MSG_NOSIGNAL);
                if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
                    if (errno == EAGAIN && !waitFor(fd.get(), POLLOUT, deadline))
                        return std::nullopt;
                    continue;
                }
                if (n <= 0) return std::nullopt;
                sent += n;
            }
            // One line back, and no more than a request may be.
            QByteArray reply;
            char buffer[1024];
            while (!reply.endsWith('\n')) {
                if (reply.size() >= kMaxRequest || !waitFor(fd.get(), POLLIN, deadline))
                    return std::nullopt;
                const ssize_t n = ::recv(fd.get(), buffer, sizeof buffer, MSG_DONTWAIT);
                if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
                if (n <= 0) return std::nullopt;
                reply.append(buffer, n);
            }
            if (reply.indexOf('\n') != reply.size() - 1) return std::nullopt;
            return reply;
        }
        // The running copy may hold the lock and not have opened its channel yet, or have a
        // full backlog for a moment.
        const bool notYet = errno == ENOENT || errno == ECONNREFUSED || errno == EAGAIN;
        if (!notYet || deadline.hasExpired()) return std::nullopt;
        QThread::msleep(qMin<qint64>(kRetryPauseMs, deadline.remainingTime()));
    }
}

} // namespace platform
