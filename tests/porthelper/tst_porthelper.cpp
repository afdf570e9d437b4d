// wavedeck-port driven over its socket: the test build records the machine requests each
// message causes, so every request and every refusal is checked against exact port accesses.
#include "HelperHarness.h"
#include "platform/card/HelperDiagnosis.h"
#include "platform/card/PortBus.h"
#include "porthelper/Confinement.h"
#include "tuner/Tuner.h"

#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using wdport::Op;
using wdport::Reply;
using wdport::Request;
using wdport::Result;

Q_DECLARE_METATYPE(Op)
Q_DECLARE_METATYPE(Result)

namespace
{

constexpr uid_t kNobody = 65534;

HelperHarness::Options fake(QStringList args = {QStringLiteral("780")})
{
    HelperHarness::Options o;
    o.executable = QStringLiteral(WDPORT_FAKE_HELPER);
    o.args = std::move(args);
    o.ioports = HelperHarness::quietIoports();
    return o;
}

// The machine requests a sequence causes at port, in the fake's log format.
QStringList expectedCalls(Op op, quint32 word, const QString& port)
{
    auto out = [&](int v) {
        return QStringLiteral("outb %1 %2").arg(port, platform::byteText(quint8(v)));
    };
    QStringList c;
    switch (op) {
    case Op::PowerOff:
        c << out(0x00);
        break;
    case Op::PowerOn:
        c << out(0x00) << out(0xC8);
        break;
    case Op::VolumeUp:
        c << out(0x88) << QStringLiteral("sleep 100") << out(0xC8);
        break;
    case Op::VolumeDown:
        c << out(0x48) << QStringLiteral("sleep 100") << out(0xC8);
        break;
    case Op::Tune:
        for (int bit = 0; bit < 24; ++bit) {
            const bool one = (word >> bit) & 1u;
            c << out(one ? 5 : 1) << out(one ? 5 : 1) << out(one ? 7 : 3) << out(one ? 7 : 3);
        }
        c << out(0x00) << QStringLiteral("sleep 100") << out(0xC8) << out(0xF8)
          << QStringLiteral("sleep 150") << QStringLiteral("inb %1").arg(port)
          << QStringLiteral("sleep 150") << out(0xE8);
        break;
    case Op::ReadStatus:
        c << QStringLiteral("inb %1").arg(port);
        break;
    }
    return c;
}

// The reply's steps, written as the fake logs the same accesses.
QStringList stepCalls(const Reply& r)
{
    QStringList c;
    const QString port = platform::portText(r.port);
    for (int i = 0; i < r.stepCount; ++i) {
        const wdport::Step& s = r.steps[i];
        if (s.kind == wdport::Step::Out)
            c << QStringLiteral("outb %1 %2").arg(port, platform::byteText(s.value));
        else if (s.kind == wdport::Step::In)
            c << QStringLiteral("inb %1").arg(port);
        else
            c << QStringLiteral("sleep %1").arg(s.ms);
    }
    return c;
}

QByteArray bytesOf(const Request& r)
{
    return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
}

bool isRoot()
{
    return geteuid() == 0;
}

} // namespace

class TestPortHelper : public QObject
{
    Q_OBJECT
private slots:
    void requests_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<Op>("op");
        QTest::addColumn<quint32>("word");
        QTest::addColumn<bool>("wantSteps");
        QTest::addColumn<int>("status");
        QTest::newRow("power off") << "780" << Op::PowerOff << 0u << true << 0xFF;
        QTest::newRow("power on") << "780" << Op::PowerOn << 0u << true << 0xFF;
        QTest::newRow("volume up") << "780" << Op::VolumeUp << 0u << true << 0xFF;
        QTest::newRow("volume down") << "780" << Op::VolumeDown << 0u << true << 0xFF;
        QTest::newRow("tune 88.0, no station")
            << "780" << Op::Tune << FrequencyWord(88.0) << true << 0xFF;
        QTest::newRow("tune 101.1, station")
            << "780" << Op::Tune << FrequencyWord(101.1) << true << 0xFD;
        QTest::newRow("tune without steps")
            << "780" << Op::Tune << FrequencyWord(108.0) << false << 0x00;
        QTest::newRow("tune at 524") << "524" << Op::Tune << FrequencyWord(95.0) << true << 0xFE;
        QTest::newRow("volume up at 0x20C") << "0x20C" << Op::VolumeUp << 0u << true << 0xFF;
        QTest::newRow("read status") << "780" << Op::ReadStatus << 0u << true << 0x42;
    }
    void requests()
    {
        QFETCH(QString, port);
        QFETCH(Op, op);
        QFETCH(quint32, word);
        QFETCH(bool, wantSteps);
        QFETCH(int, status);
        auto o = fake({port});
        o.status = status;
        HelperHarness h(o);
        QVERIFY2(h.started(), qPrintable(h.error()));
        Reply hello;
        QVERIFY(h.receive(hello));
        QCOMPARE(Result(hello.result), Result::Ready);
        const QString portHex = platform::portText(hello.port);
        QVERIFY(portHex == QLatin1String("0x30C") || portHex == QLatin1String("0x20C"));
        QCOMPARE(h.log(), QStringList{QStringLiteral("ioperm %1 2").arg(portHex)});

        Reply reply;
        QVERIFY(h.request(
            HelperHarness::makeRequest(op, word, wantSteps ? wdport::kWantSteps : 0, 4711), reply));
        QCOMPARE(Result(reply.result), Result::Done);
        QCOMPARE(reply.serial, 4711u);
        const QStringList calls = expectedCalls(op, word, portHex);
        QCOMPARE(h.log().mid(1), calls);
        const bool reads = op == Op::Tune || op == Op::ReadStatus;
        QCOMPARE(int(reply.status), reads ? status : 0xFF);
        if (wantSteps)
            QCOMPARE(stepCalls(reply), calls);
        else
            QCOMPARE(int(reply.stepCount), 0);
        h.closeChannel();
        const int exit = h.waitExit();
        QVERIFY(WIFEXITED(exit));
        QCOMPARE(WEXITSTATUS(exit), wdport::kExitClosed);
    }

    // None of these may reach the port; each gets its error reply (or ends the helper), and a
    // good request afterwards is still served.
    void malformed_data()
    {
        QTest::addColumn<QByteArray>("packet");
        QTest::addColumn<int>("result"); // -1: the helper ends
        const Request good = HelperHarness::makeRequest(Op::PowerOn);
        auto with = [&](auto change) {
            Request r = good;
            change(r);
            return bytesOf(r);
        };
        QTest::newRow("empty packet") << QByteArray() << -1;
        QTest::newRow("one byte") << QByteArray(1, char(Op::PowerOn)) << int(Result::BadSize);
        QTest::newRow("short by one") << bytesOf(good).left(15) << int(Result::BadSize);
        QTest::newRow("long by one") << bytesOf(good) + '\0' << int(Result::BadSize);
        QTest::newRow("oversized 4 KiB")
            << bytesOf(good) + QByteArray(4080, '\x07') << int(Result::BadSize);
        QTest::newRow("bad magic")
            << with([](Request& r) { r.magic ^= 1; }) << int(Result::BadMagic);
        QTest::newRow("other version") << with([](Request& r) { r.version = wdport::kVersion + 1; })
                                       << int(Result::BadVersion);
        QTest::newRow("op 0") << with([](Request& r) { r.op = 0; }) << int(Result::BadOp);
        QTest::newRow("op 7") << with([](Request& r) { r.op = 7; }) << int(Result::BadOp);
        QTest::newRow("op 255") << with([](Request& r) { r.op = 255; }) << int(Result::BadOp);
        QTest::newRow("unknown flag")
            << with([](Request& r) { r.flags = 0x02; }) << int(Result::BadFlags);
        QTest::newRow("word on power on")
            << with([](Request& r) { r.word = 1; }) << int(Result::BadWord);
        QTest::newRow("word of 25 bits") << with([](Request& r) {
            r.op = quint8(Op::Tune);
            r.word = 0x1000000;
        }) << int(Result::BadWord);
        QTest::newRow("all ones") << QByteArray(16, '\xFF') << int(Result::BadMagic);
    }
    void malformed()
    {
        QFETCH(QByteArray, packet);
        QFETCH(int, result);
        HelperHarness h(fake());
        Reply hello;
        QVERIFY(h.receive(hello));
        QCOMPARE(Result(hello.result), Result::Ready);
        QVERIFY(h.sendRaw(packet));
        Reply reply;
        if (result < 0) {
            QVERIFY(!h.receive(reply));
            const int exit = h.waitExit();
            QVERIFY(WIFEXITED(exit));
            QCOMPARE(h.log(), QStringList{"ioperm 0x30C 2"});
            return;
        }
        QVERIFY(h.receive(reply));
        QCOMPARE(int(reply.result), result);
        QCOMPARE(int(reply.stepCount), 0);
        QCOMPARE(h.log(), QStringList{"ioperm 0x30C 2"});
        QVERIFY(h.request(HelperHarness::makeRequest(Op::PowerOff), reply));
        QCOMPARE(Result(reply.result), Result::Done);
        QCOMPARE(h.log(), (QStringList{"ioperm 0x30C 2", "outb 0x30C 0x00"}));
    }

    void portArgument_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("port"); // 0: a usage error
        QTest::newRow("780") << QStringList{"780"} << 0x30C;
        QTest::newRow("524") << QStringList{"524"} << 0x20C;
        QTest::newRow("0x30C") << QStringList{"0x30C"} << 0x30C;
        QTest::newRow("0x20c") << QStringList{"0x20c"} << 0x20C;
        QTest::newRow("none") << QStringList{} << 0;
        QTest::newRow("two") << QStringList{"780", "524"} << 0;
        QTest::newRow("empty") << QStringList{""} << 0;
        QTest::newRow("0x30D") << QStringList{"0x30D"} << 0;
        QTest::newRow("781") << QStringList{"781"} << 0;
        QTest::newRow("serial 0x3F8") << QStringList{"0x3F8"} << 0;
        QTest::newRow("1016") << QStringList{"1016"} << 0;
        QTest::newRow("leading zero") << QStringList{"0780"} << 0;
        QTest::newRow("plus sign") << QStringList{"+780"} << 0;
        QTest::newRow("trailing blank") << QStringList{"780 "} << 0;
        QTest::newRow("780 plus 65536") << QStringList{"66316"} << 0;
        QTest::newRow("hex without 0x") << QStringList{"30C"} << 0;
    }
    void portArgument()
    {
        QFETCH(QStringList, args);
        QFETCH(int, port);
        HelperHarness h(fake(args));
        Reply hello;
        if (port) {
            QVERIFY(h.receive(hello));
            QCOMPARE(Result(hello.result), Result::Ready);
            QCOMPARE(int(hello.port), port);
            QCOMPARE(h.log(),
                     QStringList{QStringLiteral("ioperm %1 2").arg(platform::portText(port))});
            return;
        }
        QVERIFY(!h.receive(hello));
        const int exit = h.waitExit();
        QVERIFY(WIFEXITED(exit));
        QCOMPARE(WEXITSTATUS(exit), wdport::kExitUsage);
        QVERIFY2(h.stderrText().contains(QLatin1String("usage: wavedeck-port PORT")),
                 qPrintable(h.stderrText()));
        QVERIFY(h.log().isEmpty());
    }

    void ioportsRefusal_data()
    {
        QTest::addColumn<QByteArray>("ioports");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("driver");
        const QByteArray quiet = HelperHarness::quietIoports();
        QTest::newRow("free") << quiet << "780" << int(Result::Ready) << "";
        QTest::newRow("claimed exactly") << quiet + "  030c-030d : radio-rtrack2\n"
                                         << "780" << int(Result::PortClaimed) << "radio-rtrack2";
        QTest::newRow("claimed at the other address") << quiet + "  030c-030d : radio-rtrack2\n"
                                                      << "524" << int(Result::Ready) << "";
        QTest::newRow("second port claimed") << quiet + "  020d-020d : gameport\n"
                                             << "524" << int(Result::PortClaimed) << "gameport";
        QTest::newRow("inside a wider range") << quiet + "  0300-031f : ne2000\n"
                                              << "780" << int(Result::PortClaimed) << "ne2000";
        QTest::newRow("just below") << quiet + "  0308-030b : other\n"
                                    << "780" << int(Result::Ready) << "";
        QTest::newRow("just above") << quiet + "  030e-030f : other\n"
                                    << "780" << int(Result::Ready) << "";
        QTest::newRow("bus window only")
            << QByteArray("0000-ffff : PCI Bus 0000:00\n") << "780" << int(Result::Ready) << "";
        QTest::newRow("hidden addresses, radio driver")
            << QByteArray("0000-0000 : PCI Bus 0000:00\n  0000-0000 : dma1\n"
                          "  0000-0000 : radio-zoltrix\n")
            << "780" << int(Result::PortClaimed) << "radio-zoltrix";
        QTest::newRow("hidden addresses, no radio driver")
            << QByteArray("0000-0000 : PCI Bus 0000:00\n  0000-0000 : dma1\n"
                          "  0000-0000 : serial\n")
            << "524" << int(Result::Ready) << "";
        QTest::newRow("garbage lines")
            << QByteArray("\n\n030c\nzz-yy : x\n:::\n") << "780" << int(Result::Ready) << "";
        QTest::newRow("unreadable")
            << QByteArray() << "780" << int(Result::IoportsUnreadable) << "";
    }
    void ioportsRefusal()
    {
        QFETCH(QByteArray, ioports);
        QFETCH(QString, port);
        QFETCH(int, result);
        QFETCH(QString, driver);
        auto o = fake({port});
        o.ioports = ioports.isEmpty() ? QByteArray() : ioports;
        HelperHarness h(o);
        Reply hello;
        QVERIFY(h.receive(hello));
        QCOMPARE(int(hello.result), result);
        QCOMPARE(QString::fromLatin1(hello.detail), driver);
        if (result == int(Result::Ready)) {
            QCOMPARE(h.log().size(), 1);
            return;
        }
        QVERIFY(h.log().isEmpty()); // refused before any grant
        if (result == int(Result::IoportsUnreadable)) QCOMPARE(hello.error, ENOENT);
        const int exit = h.waitExit();
        QVERIFY(WIFEXITED(exit));
        QCOMPARE(WEXITSTATUS(exit), wdport::kExitRefused);
    }

    void iopermFailureIsReported()
    {
        auto o = fake();
        o.iopermErrno = EPERM;
        HelperHarness h(o);
        Reply hello;
        QVERIFY(h.receive(hello));
        QCOMPARE(Result(hello.result), Result::IopermFailed);
        QCOMPARE(hello.error, EPERM);
        QCOMPARE(hello.rawio != 0, isRoot());
        const int exit = h.waitExit();
        QVERIFY(WIFEXITED(exit));
        QCOMPARE(WEXITSTATUS(exit), wdport::kExitRefused);
    }

    // The installed helper itself, as far as this kernel lets it go.
    void realHelperAtIoperm()
    {
        HelperHarness::Options o;
        o.executable = QStringLiteral(WDPORT_REAL_HELPER);
        HelperHarness h(o);
        Reply hello;
        QVERIFY(h.receive(hello));
        if (Result(hello.result) == Result::Ready) QSKIP("this kernel grants port access");
        if (Result(hello.result) == Result::PortClaimed) QSKIP("a driver holds 0x30C here");
        QCOMPARE(Result(hello.result), Result::IopermFailed);
        platform::HelperProcess::Start start;
        start.outcome = platform::HelperProcess::Start::Outcome::Refused;
        start.result = Result::IopermFailed;
        start.error = hello.error;
        start.rawio = hello.rawio;
        const auto facts = platform::probeHelperFacts(o.executable);
        const auto e = platform::explainHelperFailure(start, facts, 0x30C);
        if (hello.error == ENOSYS)
            QVERIFY2(e.reason.contains(QLatin1String("this kernel has no ioperm")),
                     qPrintable(e.reason));
        else
            QVERIFY2(!e.fix.isEmpty(), qPrintable(e.reason));
        const int exit = h.waitExit();
        QVERIFY(WIFEXITED(exit));
        QCOMPARE(WEXITSTATUS(exit), wdport::kExitRefused);
    }

    // What the helper holds once it reads its first request.
    void privilegesAfterStartUp_data()
    {
        QTest::addColumn<bool>("asUser");
        QTest::newRow("started by root") << false;
        QTest::newRow("a user, through the file capability") << true;
    }
    void privilegesAfterStartUp()
    {
        QFETCH(bool, asUser);
        if (!isRoot()) QSKIP("needs root to start the helper with privileges to drop");
        auto o = fake();
        if (asUser) {
            o.withFileCapability = true;
            o.runAs = kNobody;
            o.socketOwner = kNobody;
        }
        HelperHarness h(o);
        QVERIFY2(h.started(), qPrintable(h.error()));
        Reply hello;
        QVERIFY2(h.receive(hello), qPrintable(h.stderrText()));
        QCOMPARE(Result(hello.result), Result::Ready);
        QVERIFY(hello.rawio); // it did hold the capability it needed
        for (const char* key : {"CapInh", "CapPrm", "CapEff", "CapAmb"})
            QCOMPARE(procStatusField(h.pid(), key), QStringLiteral("0000000000000000"));
        // A user's process has no CAP_SETPCAP to empty its bounding set; root's can and does.
        if (!asUser)
            QCOMPARE(procStatusField(h.pid(), "CapBnd"), QStringLiteral("0000000000000000"));
        QCOMPARE(procStatusField(h.pid(), "NoNewPrivs"), QStringLiteral("1"));
        if (asUser)
            QCOMPARE(procStatusField(h.pid(), "Uid").section(QLatin1Char('\t'), 0, 0),
                     QStringLiteral("65534"));
        Reply reply;
        QVERIFY(h.request(HelperHarness::makeRequest(Op::PowerOn), reply));
        QCOMPARE(h.log(), (QStringList{"ioperm 0x30C 2", "outb 0x30C 0x00", "outb 0x30C 0xC8"}));
    }

    // Serving, the helper can only receive and send on its channel, sleep and end: a request
    // carried out works under the filter, and a call beyond it ends the helper at once, before
    // the card sees a second byte.
    void confinedToItsRequestLoop_data()
    {
        QTest::addColumn<bool>("forbidden");
        QTest::newRow("the calls of the request loop") << false;
        QTest::newRow("one call beyond them") << true;
    }
    void confinedToItsRequestLoop()
    {
        QFETCH(bool, forbidden);
        if (!wdport::confines()) QSKIP("AddressSanitizer builds of the helper install no filter");
        auto o = fake();
        o.forbiddenCall = forbidden;
        HelperHarness h(o);
        QVERIFY2(h.started(), qPrintable(h.error()));
        Reply hello;
        QVERIFY2(h.receive(hello), qPrintable(h.stderrText()));
        QCOMPARE(Result(hello.result), Result::Ready);
        QCOMPARE(procStatusField(h.pid(), "Seccomp"), QStringLiteral("2")); // filter mode
        Reply reply;
        const bool answered =
            h.request(HelperHarness::makeRequest(Op::VolumeUp, 0, wdport::kWantSteps), reply);
        QCOMPARE(answered, !forbidden);
        const QStringList first{"ioperm 0x30C 2", "outb 0x30C 0x88"};
        if (forbidden) {
            const int end = h.waitExit();
            QVERIFY(WIFSIGNALED(end));
            QCOMPARE(WTERMSIG(end), SIGSYS);
            QCOMPARE(h.log(), first);
            return;
        }
        QCOMPARE(h.log(), (first + QStringList{"sleep 100", "outb 0x30C 0xC8"}));
        h.closeChannel();
        const int end = h.waitExit();
        QVERIFY(WIFEXITED(end));
        QCOMPARE(WEXITSTATUS(end), wdport::kExitClosed);
    }

    void refusesWrongChannel_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("otherUser");
        QTest::addColumn<int>("exitStatus");
        QTest::newRow("a pipe") << int(HelperHarness::Channel::Pipe) << false << wdport::kExitUsage;
        QTest::newRow("a stream socket")
            << int(HelperHarness::Channel::Stream) << false << wdport::kExitUsage;
        QTest::newRow("another user's socket")
            << int(HelperHarness::Channel::SeqPacket) << true << wdport::kExitRefused;
    }
    void refusesWrongChannel()
    {
        QFETCH(int, channel);
        QFETCH(bool, otherUser);
        QFETCH(int, exitStatus);
        if (otherUser && !isRoot()) QSKIP("needs root to open a socket as another user");
        auto o = fake();
        o.channel = HelperHarness::Channel(channel);
        if (otherUser) o.socketOwner = kNobody;
        HelperHarness h(o);
        QVERIFY2(h.started(), qPrintable(h.error()));
        const int exit = h.waitExit();
        QVERIFY(WIFEXITED(exit));
        QCOMPARE(WEXITSTATUS(exit), exitStatus);
        QVERIFY(h.log().isEmpty());
        QVERIFY(!h.stderrText().isEmpty());
    }

    // The helper must not outlive the program, even when the socket stays open elsewhere.
    void endsWithTheProgram_data()
    {
        QTest::addColumn<bool>("programDies");
        QTest::newRow("program closes the socket") << false;
        QTest::newRow("program is killed") << true;
    }
    void endsWithTheProgram()
    {
        QFETCH(bool, programDies);
        // Orphans come to this process, so it can see how the helper ended.
        QVERIFY(prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0);
        const auto restore = qScopeGuard([] { prctl(PR_SET_CHILD_SUBREAPER, 0, 0, 0, 0); });
        int sv[2];
        QVERIFY(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) == 0);
        int pidPipe[2];
        QVERIFY(pipe2(pidPipe, O_CLOEXEC) == 0);
        QByteArray exe(WDPORT_FAKE_HELPER);
        char arg[] = "780";
        char* argv[] = {exe.data(), arg, nullptr};
        char* envp[] = {nullptr};
        // The stand-in program: starts the helper, reports its pid and waits to be killed.
        const pid_t program = fork();
        if (program == 0) {
            const pid_t helper = fork();
            if (helper == 0) {
                dup2(sv[1], 0);
                execve(argv[0], argv, envp);
                _exit(127);
            }
            close(sv[0]);
            close(sv[1]);
            if (write(pidPipe[1], &helper, sizeof helper) != sizeof helper) _exit(1);
            for (;;)
                pause();
        }
        close(sv[1]);
        close(pidPipe[1]);
        pid_t helper = -1;
        QCOMPARE(read(pidPipe[0], &helper, sizeof helper), ssize_t(sizeof helper));
        close(pidPipe[0]);
        Reply hello;
        pollfd p{sv[0], POLLIN, 0};
        QVERIFY(poll(&p, 1, 5000) == 1);
        QCOMPARE(recv(sv[0], &hello, sizeof hello, 0), ssize_t(sizeof hello));
        QCOMPARE(Result(hello.result), Result::Ready);

        const int pidfd = int(syscall(SYS_pidfd_open, helper, 0));
        QVERIFY(pidfd >= 0);
        if (programDies)
            kill(program, SIGKILL);
        else
            close(sv[0]);
        pollfd ended{pidfd, POLLIN, 0};
        const bool gone = poll(&ended, 1, 5000) == 1;
        close(pidfd);
        kill(program, SIGKILL);
        waitpid(program, nullptr, 0);
        if (programDies) close(sv[0]);
        int status = 0;
        if (!gone) kill(helper, SIGKILL);
        QCOMPARE(waitpid(helper, &status, 0), helper);
        QVERIFY(gone);
        if (programDies) {
            QVERIFY(WIFSIGNALED(status));
            QCOMPARE(WTERMSIG(status), SIGKILL);
        } else {
            QVERIFY(WIFEXITED(status));
            QCOMPARE(WEXITSTATUS(status), wdport::kExitClosed);
        }
    }
};

QTEST_GUILESS_MAIN(TestPortHelper)
#include "tst_porthelper.moc"
