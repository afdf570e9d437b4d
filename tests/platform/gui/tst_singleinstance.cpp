/*
 * Checks the guard that lets one copy of a program run per user: a lock decides who is first, and
 * a local socket lets later copies ask the first to come forward or send it a line. Before each
 * test a fresh temporary directory becomes XDG_RUNTIME_DIR, so locks and sockets of one test
 * cannot meet those of another. The first copy mostly lives in this process, while second copies
 * are either further guard objects or child processes whose printed lines are compared. A guard
 * served from here answers only while this event loop runs, so waits on child processes must keep
 * it turning. Throughout, acquire() comes before listen() or requestActivation().
 */
#include "fakes/SingleInstanceFake.h"
#include "platform/session/SingleInstanceLocal.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using platform::SingleInstance;
using platform::SingleInstanceFake;
using platform::SingleInstanceLocal;
using Role = SingleInstance::Role;

namespace
{

// Lock and socket files are named after this, `wavedeck.lock` and `wavedeck.socket`. The directory
// of the same name is spelled out separately in the expected paths.
const QString kExe = QStringLiteral("wavedeck");

// Uses lstat, so a symbolic link is described as itself and not as what it points to.
struct stat statOf(const QString& path)
{
    struct stat st {
    };
    // Mode 0 matches no file type, so S_ISDIR, S_ISSOCK and S_ISREG are all false for a path that
    // does not exist.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) st.st_mode = 0;
    return st;
}

// A socket file with nobody behind it, as a copy that died leaves it.
bool leaveStaleSocket(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Refusing an equal length keeps one byte for the closing zero that `address{}` supplies. With
    // the 108 bytes Linux gives sun_path, the longest path accepted is 107.
    if (size_t(native.size()) >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind() alone creates the file. Nothing ever calls listen() on it and closing the descriptor
    // does not remove it, so connecting to the path is refused.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && S_ISSOCK(statOf(path).st_mode);
}

// Restores the process's umask however the test ends.
class UmaskGuard
{
public:
    // umask() sets the new mask and returns the old one in a single call. The mask belongs to the
    // whole process, so it affects every file made while the guard lives.
    explicit UmaskGuard(mode_t mask) : m_saved(::umask(mask)) {}
    ~UmaskGuard() { ::umask(m_saved); }
    // A copy would put the saved mask back a second time, at a moment of its own.
    UmaskGuard(const UmaskGuard&) = delete;
    UmaskGuard& operator=(const UmaskGuard&) = delete;

private:
    mode_t m_saved;
};

// A second process running the guard (see SingleInstanceHelper.cpp).
class Helper
{
public:
    // An empty `program` starts the test helper itself. With another program, such as setpriv,
    // `args` must name the helper too. start() does not wait, so a failed start shows only in the
    // missing output.
    explicit Helper(const QStringList& args, const QString& program = QString())
    {
        // Errors go straight to the test's own stderr, which leaves stdout to carry just the lines
        // that collect() reads.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (program.isEmpty()) {
            m_process.start(QStringLiteral(WD_SINGLEINSTANCE_HELPER), args);
        } else {
            m_process.start(program, args);
        }
    }
    // A failed QVERIFY returns from the test early, and this keeps the child from living on with
    // the lock or the channel.
    ~Helper()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    // Keeps the event loop running meanwhile, so that a channel served by this test process
    // answers the helper.
    bool finishes(int ms = 10000)
    {
        // qWaitFor handles events between checks, which waitForFinished() would not do for a guard
        // in this process. A program that never started also counts as not running, so the callers
        // look at the lines as well.
        const bool done =
            QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, ms);
        // Picks up what was printed just before the exit.
        collect();
        return done;
    }
    // Matches a whole line, never a part of one. Lines stay in the list once read, so one that
    // arrived before the call counts as well.
    bool says(const QString& line, int ms = 10000)
    {
        return QTest::qWaitFor(
            [&] {
                collect();
                return m_lines.contains(line);
            },
            ms);
    }
    const QStringList& lines()
    {
        collect();
        return m_lines;
    }
    // On Unix this is SIGKILL, so the child gets no chance to tidy up its files. Waiting for the
    // end makes sure the system has let go of its lock before the test goes on.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    // Output arrives in arbitrary pieces, so only text up to a newline becomes a line. After
    // "second\ndel" the list gains "second" and "del" waits in m_pending until "ivered\n"
    // completes it.
    void collect()
    {
        m_pending += m_process.readAllStandardOutput();
        int end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            m_lines.append(QString::fromUtf8(m_pending.left(end)));
            m_pending.remove(0, end + 1);
        }
    }

    QProcess m_process;
    // Kept as bytes, so that a multi-byte character split between two reads is decoded only when
    // its line is whole.
    QByteArray m_pending;
    QStringList m_lines;
};

} // namespace

// Qt Test runs the private slots, with init() and cleanup() around every data row and not just
// around every test. The helpers startFirst() and knockFromSecondCopy() are therefore kept out of
// the slots section.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void runtimeDirectory_data();
    void runtimeDirectory();
    void rolesFollowTheLock();
    void directoryAndFilesArePrivate_data();
    void directoryAndFilesArePrivate();
    void refusesDirectoryOthersCanReach_data();
    void refusesDirectoryOthersCanReach();
    void unguardedWhenNoPlaceIsPrivate();
    void fallbackDirectory_data();
    void fallbackDirectory();
    void activationReachesRunningCopy();
    void secondCopyWaitsForLateListener();
    void staleSocketFileIsReplaced();
    void killedCopyDoesNotBlockNextStart();
    void hostilePeersAreHungUpOn_data();
    void hostilePeersAreHungUpOn();
    void stallingPeersDoNotBlockActivation();
    void stallingPeerIsCutOff();
    void otherUserCannotReachChannel();
    void requestLinesAreAnswered();
    void hostileRequestLinesAreHungUpOn_data();
    void hostileRequestLinesAreHungUpOn();
    void fakeAnswersAsTold();
    void secondCopyNamesTheRunningOne();
    void secondCopyReport_data();
    void secondCopyReport();

private:
    // A first copy in this process, listening.
    std::unique_ptr<SingleInstanceLocal> startFirst(int peerTimeoutMs);
    // Runs a genuine second copy and checks that it got through.
    void knockFromSecondCopy();

    // Optional so that init() can build a new directory for each row and cleanup() can remove it
    // at once.
    std::optional<QTemporaryDir> m_runtime;
    // Empty means the variable was not set at all, which differs from being set to an empty text.
    std::optional<QByteArray> m_savedRuntimeDir;
};

void TestSingleInstance::initTestCase()
{
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        m_savedRuntimeDir = qgetenv("XDG_RUNTIME_DIR");
    // A failure here stops the whole run, instead of letting each test that needs the helper time
    // out or fail by itself.
    QVERIFY(QFile::exists(QStringLiteral(WD_SINGLEINSTANCE_HELPER)));
}

void TestSingleInstance::init()
{
    m_runtime.emplace();
    QVERIFY(m_runtime->isValid());
    // Child processes inherit the environment, so helpers started later look for the lock and
    // socket in this same directory.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
}

void TestSingleInstance::cleanup()
{
    // Destroying the object deletes the directory with any lock or socket file a killed copy left
    // in it.
    m_runtime.reset();
}

void TestSingleInstance::cleanupTestCase()
{
    if (m_savedRuntimeDir)
        qputenv("XDG_RUNTIME_DIR", *m_savedRuntimeDir);
    else
        qunsetenv("XDG_RUNTIME_DIR");
}

// Only warns on failure, because QVERIFY returns without a value and cannot be used in a function
// that returns one. Callers pass 60000 where a peer must not be dropped merely for being slow, and
// 200 where it must.
std::unique_ptr<SingleInstanceLocal> TestSingleInstance::startFirst(int peerTimeoutMs)
{
    auto first = std::make_unique<SingleInstanceLocal>(peerTimeoutMs);
    if (first->acquire(kExe) != Role::First || !first->listen())
        qWarning() << "first copy did not start:" << first->errorString();
    return first;
}

// A failed check here leaves only this function, and the calling test runs on to its own count of
// activations. The helper prints its role first and the outcome second. Its 5000 ms limit lies
// within the 10000 ms that finishes() allows.
void TestSingleInstance::knockFromSecondCopy()
{
    Helper second({QStringLiteral("activate"), kExe, QStringLiteral("5000")});
    QVERIFY(second.finishes());
    QCOMPARE(second.lines(), QStringList({QStringLiteral("second"), QStringLiteral("delivered")}));
}

void TestSingleInstance::runtimeDirectory_data()
{
    QTest::addColumn<QString>("xdg");
    QTest::addColumn<QString>("expected");
    QTest::newRow("set") << "/run/user/1000"
                         << "/run/user/1000/wavedeck";
    QTest::newRow("trailing slash") << "/run/user/1000/"
                                    << "/run/user/1000/wavedeck";
    // A null text stands for the unset variable. The user id becomes part of the name here, since
    // /tmp is shared by all users.
    QTest::newRow("unset") << QString() << "/tmp/wavedeck-1000";
    QTest::newRow("relative is ignored") << "run/user"
                                         << "/tmp/wavedeck-1000";
}

void TestSingleInstance::runtimeDirectory()
{
    QFETCH(QString, xdg);
    QFETCH(QString, expected);
    // The user id is passed in, so the expected path does not depend on who runs the tests.
    QCOMPARE(SingleInstanceLocal::runtimeDirectory(xdg, 1000), expected);
}

// All guards here live in one process, so the lock has to tell apart two holders within a process
// as well as between processes.
void TestSingleInstance::rolesFollowTheLock()
{
    auto first = std::make_unique<SingleInstanceLocal>();
    QCOMPARE(first->acquire(kExe), Role::First);
    QVERIFY2(first->errorString().isEmpty(), qPrintable(first->errorString()));
    // The first copy has nobody to ask, so the request fails.
    QVERIFY(!first->requestActivation(100));

    SingleInstanceLocal second;
    // The lock is named after the file name alone, wherever the program was started from.
    QCOMPARE(second.acquire(QStringLiteral("/usr/local/bin/") + kExe), Role::Second);
    // A guard keeps its first answer. Nobody holds "other", yet asking again under that name still
    // gives Second.
    QCOMPARE(second.acquire(QStringLiteral("other")), Role::Second);
    // Only the holder of the lock may open the channel. A second copy that could listen would take
    // the socket from the running one.
    QVERIFY(!second.listen());

    SingleInstanceLocal otherProgram;
    QCOMPARE(otherProgram.acquire(QStringLiteral("wavedeck-test")), Role::First);

    // Destroying the holder frees the lock, and the same name is then given out as First again.
    first.reset();
    SingleInstanceLocal next;
    QCOMPARE(next.acquire(kExe), Role::First);
}

void TestSingleInstance::secondCopyNamesTheRunningOne()
{
    // A longer note left by a copy that died: the next holder's replaces it whole.
    const QString dir = SingleInstanceLocal::runtimeDirectory();
    QVERIFY(QDir().mkpath(dir));
    // Set explicitly, as the mode mkpath() yields depends on the umask and a directory open to
    // others would be refused, moving the guard elsewhere.
    QVERIFY(QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner));
    {
        QFile old(dir + QLatin1Char('/') + kExe + QStringLiteral(".lock"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        // 36 bytes, longer than the note that follows. If the new one were written over it without
        // cutting the file, the tail of the old display name would remain.
        old.write("99999999\n:1234567890-an-old-display\n");
    }

    SingleInstanceLocal first;
    // Must come before acquire(), which writes the note: the file is read right after it, with no
    // other call between.
    first.setDisplayName(QStringLiteral(":7"));
    QCOMPARE(first.acquire(kExe), Role::First);
    {
        QFile lock(first.lockPath());
        QVERIFY(lock.open(QIODevice::ReadOnly));
        // Compares the whole file: the process id on one line and the display on the next, with
        // nothing after them.
        QCOMPARE(lock.readAll(), QByteArray::number(QCoreApplication::applicationPid()) + "\n:7\n");
    }

    SingleInstanceLocal second;
    QCOMPARE(second.acquire(kExe), Role::Second);
    QCOMPARE(second.runningCopy().pid, qint64(QCoreApplication::applicationPid()));
    QCOMPARE(second.runningCopy().display, QStringLiteral(":7"));
}

void TestSingleInstance::secondCopyReport_data()
{
    QTest::addColumn<qint64>("pid");
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("raised");
    QTest::addColumn<QString>("line");
    QTest::newRow("raised") << qint64(1234) << ":1" << true
                            << "already running (pid 1234 on :1); brought it to the front";
    QTest::newRow("no display") << qint64(1234) << "" << true
                                << "already running (pid 1234); brought it to the front";
    // A pid of 0 means no note could be read, and the display is then left out even though one is
    // given.
    QTest::newRow("no note") << qint64(0) << ":1" << true
                             << "already running; brought it to the front";
    // When the running copy was not raised, the text also says what the user can do about it.
    QTest::newRow("unreachable")
        << qint64(99) << "wayland-0" << false
        << "already running (pid 99 on wayland-0), but it did not answer; it could not be "
           "brought to the front (end it, or wait for it to finish starting)";
}

void TestSingleInstance::secondCopyReport()
{
    QFETCH(qint64, pid);
    QFETCH(QString, display);
    QFETCH(bool, raised);
    QFETCH(QString, line);
    QCOMPARE(platform::secondCopyReport({pid, display}, raised), line);
}

// The resulting modes must be the same whatever the umask takes away. Under 0777 a directory made
// with mode 0700 ends up with no permissions at all, so the expected 0700 has to be set after
// creation.
void TestSingleInstance::directoryAndFilesArePrivate_data()
{
    QTest::addColumn<int>("mask");
    QTest::newRow("usual umask") << 0022;
    QTest::newRow("no umask") << 0000;
    QTest::newRow("umask takes everything") << 0777;
}

void TestSingleInstance::directoryAndFilesArePrivate()
{
    QFETCH(int, mask);
    std::unique_ptr<SingleInstanceLocal> first;
    {
        // The mask covers only the start, when the directory and the files are made, and not the
        // checks below.
        const UmaskGuard guard{mode_t(mask)};
        first = startFirst(SingleInstanceLocal::kDefaultPeerTimeoutMs);
    }
    QCOMPARE(first->directory(), m_runtime->path() + QStringLiteral("/wavedeck"));

    const struct stat dir = statOf(first->directory());
    QVERIFY(S_ISDIR(dir.st_mode));
    QCOMPARE(dir.st_uid, ::geteuid());
    QCOMPARE(dir.st_mode & 0777, mode_t(0700));

    const struct stat socket = statOf(first->socketPath());
    QVERIFY(S_ISSOCK(socket.st_mode));
    QCOMPARE(socket.st_mode & 0777, mode_t(0600));

    const struct stat lock = statOf(first->lockPath());
    QVERIFY(S_ISREG(lock.st_mode));
    // Only the bits for group and others must be clear; the owner's bits are left open.
    QCOMPARE(lock.st_mode & 0077, mode_t(0));

    // Closing the channel takes its socket file away with it.
    const QString socketPath = first->socketPath();
    first.reset();
    QVERIFY(!QFile::exists(socketPath));
}

// Kinds made of digits are octal modes for the directory; the words choose a special set-up in the
// test.
void TestSingleInstance::refusesDirectoryOthersCanReach_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("group can read") << "0750";
    QTest::newRow("anyone can write") << "0777";
    // The sticky bit only stops users from removing each other's files. They could still create
    // some, so this is refused as well.
    QTest::newRow("sticky and open to all") << "1777";
    QTest::newRow("symbolic link to elsewhere") << "link";
    QTest::newRow("regular file") << "file";
    QTest::newRow("another user's") << "foreign";
    QTest::newRow("XDG_RUNTIME_DIR cannot be written") << "unwritable";
}

// A squatted runtime directory is refused and left as it was, and the guard moves to the
// user's own place: one copy runs, a second one (in another process too) reaches it.
void TestSingleInstance::refusesDirectoryOthersCanReach()
{
    QFETCH(QString, kind);
    const QString path = m_runtime->path() + QStringLiteral("/wavedeck");
    const QByteArray native = QFile::encodeName(path);
    if (kind == QLatin1String("link")) {
        QVERIFY(QDir(m_runtime->path()).mkdir(QStringLiteral("elsewhere")));
        // The target itself is private, so it can only be the link that gets the path refused.
        QVERIFY(::chmod(QFile::encodeName(m_runtime->path() + QStringLiteral("/elsewhere")),
                        0700) == 0);
        QVERIFY(QFile::link(m_runtime->path() + QStringLiteral("/elsewhere"), path));
    } else if (kind == QLatin1String("file")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("foreign")) {
        // Giving a directory away takes root. Without it the row is skipped, not failed.
        if (::geteuid() != 0) QSKIP("needs root to give a directory to another user");
        QVERIFY(::mkdir(native.constData(), 0700) == 0);
        QVERIFY(::chown(native.constData(), 65534, 65534) == 0);
    } else if (kind == QLatin1String("unwritable")) {
        // Not even root may make a directory in /proc.
        qputenv("XDG_RUNTIME_DIR", "/proc");
    } else {
        QVERIFY(::mkdir(native.constData(), 0700) == 0);
        // The umask trims the mode given to mkdir(), so the exact one is set afterwards. "0750"
        // read in base 8 gives 0750.
        QVERIFY(::chmod(native.constData(), mode_t(kind.toInt(nullptr, 8))) == 0);
    }
    // In the "unwritable" row nothing exists at this path, so the mode is 0 both before and after,
    // which shows that nothing was created there.
    const struct stat before = statOf(path);
    // Declared ahead of the guards, so they are destroyed and release their files before this
    // directory is removed.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const auto restore = qScopeGuard([] { qunsetenv("XDG_CACHE_HOME"); });
    const QString fallback = cache.path() + QStringLiteral("/wavedeck/runtime");

    SingleInstanceLocal guard;
    QCOMPARE(guard.acquire(kExe), Role::First);
    // Only the end of the message is compared, because the reason in front of it differs with each
    // kind. The text is set although acquire() gave First: the copy runs, but from another place.
    QVERIFY2(guard.errorString().endsWith(
                 QStringLiteral("; the running copy is guarded from %1 instead").arg(fallback)),
             qPrintable(guard.errorString()));
    QCOMPARE(guard.directory(), fallback);
    QCOMPARE(statOf(fallback).st_mode & 0777, mode_t(0700));
    QVERIFY2(guard.listen(), qPrintable(guard.errorString()));

    // A second copy must be turned away from the first place in the same way and arrive at the
    // same fallback, or both would believe they were first.
    SingleInstanceLocal second;
    QCOMPARE(second.acquire(kExe), Role::Second);
    Helper other({QStringLiteral("activate"), kExe, QStringLiteral("5000")});
    QVERIFY(other.finishes());
    QCOMPARE(other.lines(), QStringList({QStringLiteral("second"), QStringLiteral("delivered")}));

    // The refused path must not have been repaired: type, mode and owner are as they were.
    const struct stat after = statOf(path);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_uid, before.st_uid);
    // For a link, files written through it would show up in the directory it points to.
    const QString target =
        kind == QLatin1String("link") ? m_runtime->path() + QStringLiteral("/elsewhere") : path;
    // System and Hidden are needed to list sockets and dot files, which QDir otherwise leaves out.
    QVERIFY(QDir(target)
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden)
                .isEmpty());
}

// Only when the user's own place is refused too does the program start unguarded.
void TestSingleInstance::unguardedWhenNoPlaceIsPrivate()
{
    const QString path = m_runtime->path() + QStringLiteral("/wavedeck");
    QVERIFY(::mkdir(QFile::encodeName(path).constData(), 0777) == 0);
    // With the usual umask 0022 the mkdir() above gives only 0755, so the write bits for others
    // have to be added here.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0777) == 0);
    // No directory can be created in /proc, which rules out the fallback too.
    qputenv("XDG_CACHE_HOME", "/proc");
    const auto restore = qScopeGuard([] { qunsetenv("XDG_CACHE_HOME"); });
    SingleInstanceLocal guard;
    // Without any usable place the answer is still First, so the program starts instead of being
    // locked out.
    QCOMPARE(guard.acquire(kExe), Role::First);
    QVERIFY2(guard.errorString().startsWith(path + QStringLiteral(" is open to other users")),
             qPrintable(guard.errorString()));
    // With no private directory there is nowhere to put a socket, so there is no channel.
    QVERIFY(!guard.listen());
}

void TestSingleInstance::fallbackDirectory_data()
{
    QTest::addColumn<QString>("cache");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("expected");
    QTest::newRow("XDG_CACHE_HOME") << "/home/u/.cache/"
                                    << "/home/u"
                                    << "/home/u/.cache/wavedeck/runtime";
    QTest::newRow("home alone") << QString() << "/home/u"
                                << "/home/u/.cache/wavedeck/runtime";
    QTest::newRow("relative cache is ignored") << "cache"
                                               << "/home/u"
                                               << "/home/u/.cache/wavedeck/runtime";
    // An empty result means there is no fallback at all. A home of "/" in the next row counts as
    // having none.
    QTest::newRow("no home") << QString() << QString() << QString();
    QTest::newRow("home is the root") << QString() << "/" << QString();
}

void TestSingleInstance::fallbackDirectory()
{
    QFETCH(QString, cache);
    QFETCH(QString, home);
    QFETCH(QString, expected);
    QCOMPARE(SingleInstanceLocal::fallbackDirectory(cache, home), expected);
}

void TestSingleInstance::activationReachesRunningCopy()
{
    const auto first = startFirst(SingleInstanceLocal::kDefaultPeerTimeoutMs);
    QSignalSpy activations(first.get(), &SingleInstance::activationRequested);

    knockFromSecondCopy();
    QCOMPARE(activations.count(), 1);
    // The second knock shows that the channel stays open after it has served one copy.
    knockFromSecondCopy();
    QCOMPARE(activations.count(), 2);
}

void TestSingleInstance::secondCopyWaitsForLateListener()
{
    // The first copy has the lock but opens its channel only a little later.
    Helper first({QStringLiteral("hold"), kExe, QStringLiteral("300")});
    QVERIFY(first.says(QStringLiteral("locked")));

    SingleInstanceLocal second;
    QCOMPARE(second.acquire(kExe), Role::Second);
    // The first copy is a separate process here, so it can open its channel while this thread is
    // busy with the request.
    QVERIFY(second.requestActivation(10000));
    QVERIFY(first.says(QStringLiteral("activated")));
}

void TestSingleInstance::staleSocketFileIsReplaced()
{
    SingleInstanceLocal first;
    QCOMPARE(first.acquire(kExe), Role::First);
    // Comes after acquire(), because the socket can only be bound in a directory that already
    // exists.
    QVERIFY(leaveStaleSocket(first.socketPath()));

    // Holding the lock but not yet listening: the second copy tries until its time runs out.
    SingleInstanceLocal second;
    QCOMPARE(second.acquire(kExe), Role::Second);
    QVERIFY(!second.requestActivation(200));

    // Binding to a path that exists fails, so the dead file has to go first. Holding the lock
    // makes that right, since no living copy can own the file.
    QVERIFY2(first.listen(), qPrintable(first.errorString()));
    QLocalSocket probe;
    // A plain connection proves that the file at the path now has a listener behind it, which the
    // file's mere existence would not.
    probe.connectToServer(first.socketPath());
    QVERIFY(probe.waitForConnected(1000));
}

// The system drops the lock of a killed process, but its files stay. Their presence alone must
// therefore not make the next copy Second.
void TestSingleInstance::killedCopyDoesNotBlockNextStart()
{
    {
        Helper killed({QStringLiteral("hold"), kExe});
        QVERIFY(killed.says(QStringLiteral("listening")));
        killed.kill();
    }
    const QString dir = m_runtime->path() + QStringLiteral("/wavedeck/");
    // Confirms that both leftovers are really there, or the start below would prove nothing.
    QVERIFY(S_ISSOCK(statOf(dir + kExe + QStringLiteral(".socket")).st_mode));
    QVERIFY(QFile::exists(dir + kExe + QStringLiteral(".lock")));

    const auto next = startFirst(SingleInstanceLocal::kDefaultPeerTimeoutMs);
    QVERIFY2(next->errorString().isEmpty(), qPrintable(next->errorString()));
    QSignalSpy activations(next.get(), &SingleInstance::activationRequested);
    knockFromSecondCopy();
    QCOMPARE(activations.count(), 1);
}

// Where peerCloses is false the running copy has to end the connection. Where it is true the peer
// leaves by itself, and its unfinished message must not count as a request.
void TestSingleInstance::hostilePeersAreHungUpOn_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("peerCloses");
    const QByteArray request = SingleInstanceLocal::requestMessage();
    QByteArray nearMiss = request;
    // Changes the byte before the last and keeps the length and the ending, so only a full
    // comparison can notice it.
    nearMiss[nearMiss.size() - 2] = 'X';
    QTest::newRow("garbage") << QByteArray(64 * 1024, 'x') << false;
    QTest::newRow("zero bytes") << QByteArray(100, '\0') << false;
    QTest::newRow("request in capitals") << request.toUpper() << false;
    QTest::newRow("one byte wrong") << nearMiss << false;
    QTest::newRow("request cut short, then gone") << request.left(5) << true;
    QTest::newRow("nothing, then gone") << QByteArray() << true;
}

void TestSingleInstance::hostilePeersAreHungUpOn()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, peerCloses);
    // At 60 seconds the peer timeout lies far beyond the 5 seconds QTRY_COMPARE waits by default,
    // so a hang-up must come from the bytes themselves.
    const auto first = startFirst(60000);
    QSignalSpy activations(first.get(), &SingleInstance::activationRequested);

    QLocalSocket peer;
    peer.connectToServer(first->socketPath());
    QVERIFY(peer.waitForConnected(1000));
    peer.write(bytes);
    if (peerCloses) peer.disconnectFromServer();
    // The waiting also runs the event loop in which the first copy reads the bytes and hangs up.
    QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(activations.count(), 0);

    // A genuine request still gets through afterwards, and the total of 1 shows that the bad one
    // was not counted late.
    knockFromSecondCopy();
    QCOMPARE(activations.count(), 1);
}

void TestSingleInstance::stallingPeersDoNotBlockActivation()
{
    const auto first = startFirst(60000);
    QSignalSpy activations(first.get(), &SingleInstance::activationRequested);

    // More silent peers than the running copy keeps, and one that stops half-way.
    std::vector<std::unique_ptr<QLocalSocket>> stallers;
    for (int i = 0; i < SingleInstanceLocal::kMaxPeers + 4; ++i) {
        // Stored in the vector so that every connection stays open until the test ends.
        auto& peer = stallers.emplace_back(std::make_unique<QLocalSocket>());
        peer->connectToServer(first->socketPath());
        QVERIFY(peer->waitForConnected(1000));
    }
    stallers.back()->write(SingleInstanceLocal::requestMessage().left(8));

    // The helper gives up after 5 seconds while silent peers may stay for 60, so room must be made
    // for it without waiting for them to time out.
    knockFromSecondCopy();
    QCOMPARE(activations.count(), 1);
}

void TestSingleInstance::stallingPeerIsCutOff()
{
    const auto first = startFirst(200);
    QLocalSocket silent;
    QLocalSocket halfWay;
    silent.connectToServer(first->socketPath());
    halfWay.connectToServer(first->socketPath());
    QVERIFY(silent.waitForConnected(1000));
    QVERIFY(halfWay.waitForConnected(1000));
    // The first 8 bytes of a genuine request: having sent something does not spare a peer from the
    // time limit.
    halfWay.write(SingleInstanceLocal::requestMessage().left(8));
    QTRY_COMPARE(silent.state(), QLocalSocket::UnconnectedState);
    QTRY_COMPARE(halfWay.state(), QLocalSocket::UnconnectedState);
}

void TestSingleInstance::otherUserCannotReachChannel()
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (::geteuid() != 0 || setpriv.isEmpty())
        QSKIP("needs root and setpriv to act as another user");
    const auto first = startFirst(SingleInstanceLocal::kDefaultPeerTimeoutMs);
    QSignalSpy activations(first.get(), &SingleInstance::activationRequested);

    // The helper itself can reach the channel when run as its owner...
    Helper owner({QStringLiteral("connect"), first->socketPath()});
    QVERIFY(owner.finishes());
    QCOMPARE(owner.lines(), QStringList(QStringLiteral("connected")));

    // ...but not as anyone else, nor can it knock as a second copy there.
    const QStringList asNobody = {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                  QStringLiteral("--clear-groups"),
                                  QStringLiteral(WD_SINGLEINSTANCE_HELPER)};
    Helper stranger(asNobody + QStringList({QStringLiteral("connect"), first->socketPath()}),
                    setpriv);
    QVERIFY(stranger.finishes());
    QCOMPARE(stranger.lines(), QStringList(QStringLiteral("refused")));

    // The stranger inherits XDG_RUNTIME_DIR and so tries the same directory. Its role is not
    // checked, only that no request of its was delivered.
    Helper strangerCopy(
        asNobody + QStringList({QStringLiteral("activate"), kExe, QStringLiteral("500")}), setpriv);
    QVERIFY(strangerCopy.finishes());
    QVERIFY(!strangerCopy.lines().contains(QStringLiteral("delivered")));
    QCOMPARE(activations.count(), 0);

    // Nor can a command line get through.
    int handled = 0;
    first->setRequestHandler("WAVEDECK command ", [&handled](const QByteArray&) {
        ++handled;
        return QByteArray("ok\n");
    });
    Helper strangerCommand(asNobody +
                               QStringList({QStringLiteral("send"), kExe, QStringLiteral("500"),
                                            QStringLiteral("WAVEDECK command mute")}),
                           setpriv);
    QVERIFY(strangerCommand.finishes());
    QVERIFY(strangerCommand.lines().contains(QStringLiteral("no reply")));
    QCOMPARE(handled, 0);
}

// A line with the handler's prefix is answered with the handler's line; the activation still
// works beside it.
void TestSingleInstance::requestLinesAreAnswered()
{
    const auto first = startFirst(SingleInstanceLocal::kDefaultPeerTimeoutMs);
    QSignalSpy activations(first.get(), &SingleInstance::activationRequested);
    QList<QByteArray> handled;
    // The handler gets the whole line, prefix and newline included, as the comparison below shows.
    // Its reply carries a running number, so each answer can be matched to its request.
    first->setRequestHandler("WAVEDECK command ", [&handled](const QByteArray& line) {
        handled.append(line);
        return QByteArray("ok ") + QByteArray::number(handled.size()) + '\n';
    });

    Helper sender({QStringLiteral("send"), kExe, QStringLiteral("5000"),
                   QStringLiteral("WAVEDECK command tune 95.800")});
    QVERIFY(sender.finishes());
    QCOMPARE(sender.lines(), (QStringList{QStringLiteral("second"), QStringLiteral("ok 1")}));
    QCOMPARE(handled, QList<QByteArray>{"WAVEDECK command tune 95.800\n"});

    // As long as a line may be.
    const QString longest = QStringLiteral("WAVEDECK command ") +
                            QString(SingleInstanceLocal::kMaxRequest - 18, QLatin1Char('x'));
    Helper big({QStringLiteral("send"), kExe, QStringLiteral("5000"), longest});
    QVERIFY(big.finishes());
    // value(1) gives an empty text when the second line is missing, where an index would go out of
    // range.
    QCOMPARE(big.lines().value(1), QStringLiteral("ok 2"));

    knockFromSecondCopy();
    QCOMPARE(activations.count(), 1);
    QCOMPARE(handled.size(), 2);
}

// Each row must lead to a hang-up with no reply, no handler call and no activation, even where the
// bytes begin with a valid request.
void TestSingleInstance::hostileRequestLinesAreHungUpOn_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("withHandler");
    const QByteArray line = "WAVEDECK command mute\n";
    QTest::newRow("no handler") << line << false;
    QTest::newRow("more after the line") << line + "WAVEDECK command next\n" << true;
    // 17 bytes of prefix, kMaxRequest of filling and a newline: 18 bytes over the limit.
    QTest::newRow("longer than a line")
        << QByteArray("WAVEDECK command ") + QByteArray(SingleInstanceLocal::kMaxRequest, 'x') +
               '\n'
        << true;
    QTest::newRow("prefix in capitals") << line.toUpper() << true;
    QTest::newRow("activation, then a line")
        << SingleInstanceLocal::requestMessage() + line << true;
}

void TestSingleInstance::hostileRequestLinesAreHungUpOn()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, withHandler);
    const auto first = startFirst(60000);
    QSignalSpy activations(first.get(), &SingleInstance::activationRequested);
    int handled = 0;
    if (withHandler)
        first->setRequestHandler("WAVEDECK command ", [&handled](const QByteArray&) {
            ++handled;
            return QByteArray("ok\n");
        });

    QLocalSocket peer;
    peer.connectToServer(first->socketPath());
    QVERIFY(peer.waitForConnected(1000));
    // Written in one go, so that what follows a complete line is already on its way with it.
    peer.write(bytes);
    QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(handled, 0);
    QCOMPARE(activations.count(), 0);
    // The peer is dropped without a word: not even an error line is sent back.
    QVERIFY(peer.readAll().isEmpty());
}

void TestSingleInstance::fakeAnswersAsTold()
{
    SingleInstanceFake fake;
    QSignalSpy activations(&fake, &SingleInstance::activationRequested);
    // Nobody is listening yet, so the knock is lost and is not delivered later either.
    fake.knock();
    QCOMPARE(activations.count(), 0);

    QCOMPARE(fake.acquire(kExe), Role::First);
    QVERIFY(fake.listen());
    fake.knock();
    QCOMPARE(activations.count(), 1);
    QVERIFY(!fake.requestActivation(100));

    SingleInstanceFake second;
    // The role has to be set before acquire(), which returns it.
    second.setRole(Role::Second);
    QCOMPARE(second.acquire(kExe), Role::Second);
    QVERIFY(!second.listen());
    QVERIFY(second.requestActivation(3000));
    second.setActivationResult(false);
    QVERIFY(!second.requestActivation(3000));
    // The fake notes the waiting time of every request, including the one told to fail.
    QCOMPARE(second.activationRequests(), QList<int>({3000, 3000}));
    QCOMPARE(second.acquiredNames(), QStringList(kExe));

    SingleInstanceFake unreachable;
    unreachable.setListenResult(false, QStringLiteral("no channel"));
    unreachable.acquire(kExe);
    QVERIFY(!unreachable.listen());
    QCOMPARE(unreachable.errorString(), QStringLiteral("no channel"));
}

// Gives the tests an event loop without needing a display, which the sockets and child processes
// can do without.
QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
