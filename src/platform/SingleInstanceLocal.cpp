/*
 * Decides which copy of the program is the first by locking a file in a per-user directory, and
 * lets a later copy ask the first to activate over a local socket beside it. acquire() comes
 * first: it settles the role once and sets the paths. The first copy then calls listen(), a second
 * one requestActivation(). Each incoming connection is handed to a SingleInstancePeer, whose
 * request is passed on as activationRequested().
 */
#include "platform/SingleInstanceLocal.h"

#include "platform/SingleInstancePeer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // Trying to create it, rather than looking first, lets two copies start together: the loser
    // gets EEXIST and goes on to the checks below.
    if (::mkdir(native.constData(), 0700) == 0) {
        // The umask may have taken bits away, never added any.
        ::chmod(native.constData(), 0700);
    } else if (errno != EEXIST) {
        *why = QStringLiteral("cannot create %1: %2").arg(path, systemError(errno));
        return false;
    }
    struct stat st {
    };
    // lstat() does not follow a symbolic link, so a link to a directory fails the next test.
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
    // Any group or other bit refuses it: mode 0750 leaves 0050 here and is reported as 750.
    if ((st.st_mode & 0077) != 0) {
        *why = QStringLiteral("%1 is open to other users (mode %2)")
                   .arg(path)
                   .arg(st.st_mode & 0777, 3, 8, QLatin1Char('0'));
        return false;
    }
    return true;
}

// Only the file name counts, so copies started from different directories under the same name
// share one lock. A path ending in a slash has no file name and takes the fallback.
QString lockName(const QString& exeFileName)
{
    const QString name = QFileInfo(exeFileName).fileName();
    return name.isEmpty() || name == QLatin1String("..") || name == QLatin1String(".")
               ? QStringLiteral("wavedeck")
               : name;
}

} // namespace

SingleInstanceLocal::SingleInstanceLocal(int peerTimeoutMs, QObject* parent)
    : SingleInstance(parent), m_peerTimeoutMs(peerTimeoutMs)
{
}

SingleInstanceLocal::~SingleInstanceLocal()
{
    // While the lock is held no newer copy can have put its own socket in place of ours.
    if (m_server) m_server->close();
    // Closing the descriptor releases the lock; the lock file stays on disk for the next copy to
    // open.
    if (m_lockFd >= 0) ::close(m_lockFd);
}

// A relative or empty setting is passed over: "/run/user/1000/" gives "/run/user/1000/wavedeck",
// while "" with uid 1000 gives "/tmp/wavedeck-1000".
QString SingleInstanceLocal::runtimeDirectory(const QString& xdgRuntimeDir, uint uid)
{
    if (!xdgRuntimeDir.isEmpty() && QDir::isAbsolutePath(xdgRuntimeDir))
        return QDir::cleanPath(xdgRuntimeDir) + QStringLiteral("/wavedeck");
    return QStringLiteral("/tmp/wavedeck-%1").arg(uid);
}

QString SingleInstanceLocal::runtimeDirectory()
{
    return runtimeDirectory(qEnvironmentVariable("XDG_RUNTIME_DIR"), ::geteuid());
}

// Both copies must agree on these bytes: the peer drops a connection as soon as what it received
// is not a prefix of them.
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
    // The role is settled by the first call, even a failed one; later calls do not try the lock
    // again.
    if (m_role) return *m_role;
    m_error.clear();
    // Unguarded unless the lock is really taken below.
    m_role = Role::First;

    m_directory = runtimeDirectory();
    if (!ensurePrivateDirectory(m_directory, &m_error)) return *m_role;
    const QString name = lockName(exeFileName);
    m_lockPath = m_directory + QLatin1Char('/') + name + QStringLiteral(".lock");
    m_socketPath = m_directory + QLatin1Char('/') + name + QStringLiteral(".socket");

    // O_CLOEXEC keeps programs started from this one from inheriting the descriptor, which would
    // hold the lock after this copy ends.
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
        return *m_role;
    }
    // Saved because close() may overwrite errno.
    const int error = errno;
    ::close(fd);
    // Only a lock held elsewhere makes this copy the second; other failures leave it First, with
    // m_error set and no lock.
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
        // An error left by acquire() is kept, as it tells why there is no lock.
        if (m_error.isEmpty())
            m_error = QStringLiteral("only the copy that holds the lock can listen");
        return false;
    }
    if (m_server) return true;

    // Holding the lock, any socket file here is a leftover of a copy that died.
    QLocalServer::removeServer(m_socketPath);
    auto* server = new QLocalServer(this);
    // Has to precede listen(), which creates the socket with this access.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_socketPath)) {
        m_error =
            QStringLiteral("cannot listen on %1: %2").arg(m_socketPath, server->errorString());
        delete server;
        return false;
    }
    ::chmod(QFile::encodeName(m_socketPath).constData(), 0600);
    connect(server, &QLocalServer::newConnection, this, &SingleInstanceLocal::onNewConnection);
    m_server = server;
    m_error.clear();
    return true;
}

void SingleInstanceLocal::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        auto* peer =
            new SingleInstancePeer(socket, requestMessage(), replyMessage(), m_peerTimeoutMs, this);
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
    if (m_role != Role::Second) return false;
    // One deadline covers all the attempts and the wait for the reply.
    const QDeadlineTimer deadline(qMax(0, timeoutMs));
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            socket.write(requestMessage());
            socket.flush();
            const QByteArray expected = replyMessage();
            QByteArray reply;
            while (reply.size() < expected.size()) {
                // Bytes already buffered are taken first; waitForReadyRead() waits for new ones.
                if (socket.bytesAvailable() == 0 &&
                    !socket.waitForReadyRead(int(deadline.remainingTime())))
                    return false;
                reply += socket.read(expected.size() - reply.size());
            }
            return reply == expected;
        }
        const auto error = socket.error();
        // The running copy may hold the lock and not have opened its channel yet.
        const bool notYet = error == QLocalSocket::ServerNotFoundError ||
                            error == QLocalSocket::ConnectionRefusedError;
        if (!notYet || deadline.hasExpired()) return false;
        // Capped by the time left: with 5 ms to go it sleeps 5, not 20.
        QThread::msleep(qMin<qint64>(kRetryPauseMs, deadline.remainingTime()));
    }
}

} // namespace platform
