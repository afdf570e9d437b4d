/*
 * Starts a helper executable as a child process with one end of a socket pair or pipe as its
 * standard input, and keeps the other end for the test. The constructor prepares the files in a
 * temporary folder, makes the channel and forks; a failure on the way leaves a text in m_error and
 * no child. Requests and replies then pass over m_fd, while the helper's log and standard error
 * collect in files that can be read at any time. waitExit reaps the child, and the destructor
 * closes the channel before it waits, so that the helper sees the end of its input.
 */
#include "HelperHarness.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace
{

// The mode is set in a step of its own after the writing, since the umask would cut the mode given
// at creation.
bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions perms)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return false;
    f.close();
    return f.setPermissions(perms);
}

// As octal modes these three are 0644, 0666 and 0755.
constexpr QFile::Permissions kWorldRead =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions kWorldWrite = kWorldRead | QFile::WriteGroup | QFile::WriteOther;
constexpr QFile::Permissions kWorldExec =
    kWorldRead | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

// cap_sys_rawio+ep, as setcap writes it.
bool giveRawio(const QByteArray& path)
{
    // A capability's bit sits in data[0] for numbers below 32; the effective flag makes the
    // permitted set effective at exec, without the program asking for it.
    vfs_cap_data cap{};
    cap.magic_etc = VFS_CAP_REVISION_2 | VFS_CAP_FLAGS_EFFECTIVE;
    cap.data[0].permitted = CAP_TO_MASK(CAP_SYS_RAWIO);
    return setxattr(path.constData(), "security.capability", &cap, XATTR_CAPS_SZ_2, 0) == 0;
}

} // namespace

QByteArray HelperHarness::quietIoports()
{
    return "0000-0cf7 : PCI Bus 0000:00\n"
           "  0000-001f : dma1\n"
           "  0060-0060 : keyboard\n"
           "  0070-0071 : rtc_cmos\n"
           "  03f8-03ff : serial\n"
           "0cf8-0cff : PCI conf1\n";
}

HelperHarness::HelperHarness(const Options& o)
{
    const QString dir = m_dir.path();
    // QTemporaryDir makes its folder for the owner alone; a helper run as another user could not
    // reach the files in it.
    QFile::setPermissions(dir, kWorldExec);
    const QString log = dir + QStringLiteral("/log");
    const QString ioports = dir + QStringLiteral("/ioports");
    QString exe = o.executable;
    // The log is writable by everyone because the helper may run as another user. An empty but
    // non-null ioports text still makes a file.
    if (!writeFile(log, {}, kWorldWrite) ||
        (!o.ioports.isNull() && !writeFile(ioports, o.ioports, kWorldRead))) {
        m_error = QStringLiteral("cannot prepare %1").arg(dir);
        return;
    }
    if (o.withFileCapability) {
        // A copy carries the capability, so the built executable stays as it is. The attribute
        // comes last, as writing to a file drops it.
        exe = dir + QStringLiteral("/wavedeck-port");
        if (!QFile::copy(o.executable, exe) || !QFile::setPermissions(exe, kWorldExec) ||
            !giveRawio(QFile::encodeName(exe))) {
            m_error = QStringLiteral("cannot give %1 its capability: %2")
                          .arg(exe, QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
    }

    int sv[2] = {-1, -1};
    // The kernel records the effective user at socketpair() as the peer's credentials, so the
    // switch has to surround that call.
    if (o.socketOwner != uid_t(-1) && seteuid(o.socketOwner) != 0) {
        m_error = QStringLiteral("seteuid failed");
        return;
    }
    int rc = 0;
    if (o.channel == Channel::Pipe)
        rc = pipe2(sv, O_CLOEXEC);
    else
        rc = socketpair(
            AF_UNIX, (o.channel == Channel::Stream ? SOCK_STREAM : SOCK_SEQPACKET) | SOCK_CLOEXEC,
            0, sv);
    // Return to root before looking at rc, or a failed creation would leave the whole test process
    // running as the other user.
    if (o.socketOwner != uid_t(-1) && seteuid(0) != 0) qFatal("cannot return to root");
    if (rc != 0) {
        m_error = QStringLiteral("no socket pair");
        return;
    }
    // A pipe's read end is what the helper gets; a socket pair is symmetric.
    const int helperEnd = o.channel == Channel::Pipe ? sv[0] : sv[1];
    // With a pipe the test holds the write end; sendRaw and receive then return false, because
    // send and recv work on sockets only.
    m_fd = o.channel == Channel::Pipe ? sv[1] : sv[0];

    // These arrays own the strings that argv and envp point into, so they must live until the
    // exec. All of it is built before the fork, leaving only system calls to the child. The
    // environment is complete: nothing of the test's own is passed on.
    std::vector<QByteArray> argBytes{QFile::encodeName(exe)};
    for (const QString& a : o.args)
        argBytes.push_back(a.toLocal8Bit());
    std::vector<QByteArray> envBytes{
        "WDPORT_FAKE_LOG=" + QFile::encodeName(log),
        "WDPORT_FAKE_IOPORTS=" + QFile::encodeName(ioports),
        "WDPORT_FAKE_STATUS=" + QByteArray::number(o.status),
        "WDPORT_FAKE_IOPERM_ERRNO=" + QByteArray::number(o.iopermErrno),
        "WDPORT_FAKE_FORBIDDEN_CALL=" + QByteArray::number(o.forbiddenCall ? 1 : 0)};
    std::vector<char*> argv, envp;
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (QByteArray& e : envBytes)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const QByteArray errPath = QFile::encodeName(dir + QStringLiteral("/stderr"));
    const int errFd = open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);

    m_pid = fork();
    if (m_pid == 0) {
        // dup2 clears close-on-exec on the copy, so descriptor 0 survives the exec while both
        // original ends close. Were the test's end inherited, closing m_fd would not end the
        // helper's input.
        dup2(helperEnd, 0);
        if (errFd >= 0) dup2(errFd, 2);
        // Groups and group id go first: once the user id is dropped, the process may no longer
        // change them.
        if (o.runAs != uid_t(-1) &&
            (setgroups(0, nullptr) != 0 || setresgid(o.runAs, o.runAs, o.runAs) != 0 ||
             setresuid(o.runAs, o.runAs, o.runAs) != 0))
            _exit(126);
        execve(argv[0], argv.data(), envp.data());
        // A failed exec still counts as started; it shows only as exit code 127, and a failed
        // change of user as 126.
        _exit(127);
    }
    close(helperEnd);
    if (errFd >= 0) close(errFd);
    if (m_pid < 0) m_error = QStringLiteral("fork failed");
}

HelperHarness::~HelperHarness()
{
    closeChannel();
    if (m_pid > 0 && waitExit(2000) == -1) qWarning("helper %d did not end", int(m_pid));
}

void HelperHarness::closeChannel()
{
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
}

bool HelperHarness::receive(wdport::Reply& reply, int timeoutMs)
{
    pollfd p{m_fd, POLLIN, 0};
    if (m_fd < 0 || poll(&p, 1, timeoutMs) <= 0) return false;
    // When the helper has closed its end, poll reports it and recv gives 0 or an error, which the
    // size comparison turns into false.
    return recv(m_fd, &reply, sizeof reply, MSG_DONTWAIT) == ssize_t(sizeof reply);
}

bool HelperHarness::sendRaw(const QByteArray& packet)
{
    // Without MSG_NOSIGNAL, sending to a helper that has ended would kill the test with SIGPIPE
    // instead of returning false.
    return m_fd >= 0 &&
           send(m_fd, packet.constData(), size_t(packet.size()), MSG_NOSIGNAL) == packet.size();
}

wdport::Request HelperHarness::makeRequest(wdport::Op op, quint32 word, quint8 flags,
                                           quint32 serial)
{
    return wdport::Request{wdport::kMagic, wdport::kVersion, quint8(op), flags, word, serial};
}

bool HelperHarness::request(const wdport::Request& request, wdport::Reply& reply)
{
    return sendRaw(QByteArray(reinterpret_cast<const char*>(&request), sizeof request)) &&
           receive(reply);
}

int HelperHarness::waitExit(int timeoutMs)
{
    if (m_pid <= 0) return -1;
    // waitpid has no timeout, but a pidfd becomes readable when the process ends, so poll can wait
    // for it. If no pidfd can be had, the helper is killed and -1 returned.
    const int pidfd = int(syscall(SYS_pidfd_open, m_pid, 0));
    pollfd p{pidfd, POLLIN, 0};
    const bool ended = pidfd >= 0 && poll(&p, 1, timeoutMs) > 0;
    if (pidfd >= 0) close(pidfd);
    if (!ended) kill(m_pid, SIGKILL);
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Marks the child as reaped: a second call returns -1 and the destructor does not wait again.
    m_pid = -1;
    // The raw status, not the exit code: exit code 127 comes back as 127 * 256 = 32512.
    return ended ? status : -1;
}

QStringList HelperHarness::log() const
{
    QFile f(m_dir.filePath(QStringLiteral("log")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString HelperHarness::stderrText() const
{
    QFile f(m_dir.filePath(QStringLiteral("stderr")));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

QString procStatusField(pid_t pid, const char* key)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return {};
    // The colon makes the key match whole, so "Cap" does not find "CapEff". Only the value is
    // returned: "Uid:\t0\t0\t0\t0" gives "0\t0\t0\t0", inner tabs kept.
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(prefix)) return QString::fromLatin1(line.mid(prefix.size()).trimmed());
    return {};
}
