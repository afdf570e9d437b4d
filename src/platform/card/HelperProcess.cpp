/*
 * Starts the helper with one end of a socket pair as its standard input, checks its hello, and
 * then exchanges one reply for each request. An open m_fd is what marks the helper as alive. Any
 * failed exchange ends in finish, which closes the socket and reaps the process, so a
 * HelperProcess is not usable again after an error.
 */
#include "platform/card/HelperProcess.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace platform
{

HelperProcess::HelperProcess(pid_t pid, int fd, quint16 port) : m_pid(pid), m_fd(fd), m_port(port)
{
    // A pidfd lets finish() wait for the exit with a time limit.
    m_pidfd = int(syscall(SYS_pidfd_open, pid, 0));
}

HelperProcess::~HelperProcess()
{
    finish();
}

std::unique_ptr<HelperProcess> HelperProcess::start(const QString& path, quint16 port, Start* start,
                                                    const QStringList& environment)
{
    Start local;
    Start& s = start ? *start : local;
    // Clears what an earlier attempt left in the caller's record.
    s = Start{};
    int sv[2];
    // Packet sockets keep message boundaries, so one recv yields one whole reply. Both ends close
    // on exec; the helper keeps only the copy made at descriptor 0.
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) != 0) {
        s.outcome = Start::Outcome::SpawnFailed;
        s.error = errno;
        return nullptr;
    }
    QByteArray program = QFile::encodeName(path);
    QByteArray portArg = QByteArray::number(port);
    char* argv[] = {program.data(), portArg.data(), nullptr};
    std::vector<QByteArray> envBytes;
    for (const QString& e : environment)
        envBytes.push_back(e.toLocal8Bit());
    std::vector<char*> envp;
    // Pointers are taken once envBytes has its final size, and envBytes must live until the spawn.
    // With no entries envp holds just the closing null.
    for (QByteArray& e : envBytes)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sv[1], 0);
    // The helper starts with default signal handling and nothing blocked, whatever this
    // process has set up.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // The mask and the default set take effect only with these flags.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.constData(), &actions, &attr, argv, envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // Were this copy kept open, the helper's death would not show as a hangup on sv[0], and the
    // hello would wait out its whole time limit.
    close(sv[1]);
    if (rc != 0) {
        close(sv[0]);
        s.outcome = Start::Outcome::SpawnFailed;
        // posix_spawn returns the error number itself.
        s.error = rc;
        return nullptr;
    }

    // From here the object owns the process and socket, so every early return reaps the helper
    // through the destructor.
    std::unique_ptr<HelperProcess> helper(new HelperProcess(pid, sv[0], port));
    wdport::Reply hello;
    if (!helper->receive(hello, kHelloTimeoutMs)) {
        s.outcome = Start::Outcome::NoHello;
        s.exitStatus = helper->finish();
        return nullptr;
    }
    if (hello.magic != wdport::kMagic || hello.version != wdport::kVersion || hello.port != port) {
        s.outcome = Start::Outcome::Mismatch;
        return nullptr;
    }
    s.result = wdport::Result(hello.result);
    s.error = hello.error;
    s.rawio = hello.rawio != 0;
    s.claimHidden = hello.claimHidden != 0;
    // The length is bounded by the array, in case detail fills it without a closing null.
    s.detail =
        QString::fromLocal8Bit(hello.detail, int(strnlen(hello.detail, sizeof hello.detail)));
    if (s.result != wdport::Result::Ready) {
        s.outcome = Start::Outcome::Refused;
        return nullptr;
    }
    s.outcome = Start::Outcome::Ready;
    return helper;
}

bool HelperProcess::receive(wdport::Reply& reply, int timeoutMs)
{
    if (m_fd < 0) return false;
    pollfd p{m_fd, POLLIN, 0};
    int ready = 0;
    while ((ready = poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
    }
    if (ready <= 0) return false;
    // A hangup also wakes poll; recv then returns 0, which fails the size test.
    const ssize_t n = recv(m_fd, &reply, sizeof reply, MSG_DONTWAIT);
    return n == ssize_t(sizeof reply);
}

bool HelperProcess::transact(wdport::Request request, wdport::Reply& reply)
{
    if (m_fd < 0) return false;
    request.magic = wdport::kMagic;
    request.version = wdport::kVersion;
    request.serial = ++m_serial;
    // MSG_NOSIGNAL turns a write to a dead helper into an error instead of SIGPIPE. The serial
    // ties the reply to this very request.
    const bool ok = send(m_fd, &request, sizeof request, MSG_NOSIGNAL) == ssize_t(sizeof request) &&
                    receive(reply, kReplyTimeoutMs) && reply.magic == wdport::kMagic &&
                    reply.version == wdport::kVersion && reply.serial == request.serial;
    // The helper is given up because a late reply could otherwise be waiting when the next request
    // is sent.
    if (!ok) m_endStatus = finish();
    return ok;
}

// May be called repeatedly: a second call finds everything released and returns -1.
int HelperProcess::finish()
{
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    int status = -1;
    if (m_pid > 0) {
        // Between requests the helper waits on the socket and ends as soon as it closes.
        pollfd p{m_pidfd, POLLIN, 0};
        const bool ended = m_pidfd >= 0 && poll(&p, 1, kStopTimeoutMs) > 0;
        // Also taken at once when there is no pidfd to wait on. The process is not yet reaped, so
        // its number cannot have been reused.
        if (!ended) kill(m_pid, SIGKILL);
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }
    if (m_pidfd >= 0) {
        close(m_pidfd);
        m_pidfd = -1;
    }
    return status;
}

} // namespace platform
