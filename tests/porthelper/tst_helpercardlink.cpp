// The program's side of the port helper: the driver's operations through the test build of
// wavedeck-port must leave the very trace and machine requests the direct bus does, a helper
// that is gone must leave the card alone, and card selection must pick direct access, then the
// helper, then the simulated card.
#include "platform/card/BusCardLink.h"
#include "platform/card/CardSelection.h"
#include "platform/card/HardwarePortBus.h"
#include "platform/card/HelperCardLink.h"
#include "platform/card/PortPrimitive.h"
#include "platform/card/TracingBus.h"
#include "platform/core/Clock.h"
#include "platform/core/StandardStreams.h"
#include "porthelper/Confinement.h"
#include "tuner/Tuner.h"

#include "RecordingPrimitive.h"
#include "fakes/FakeClock.h"
#include <QFile>
#include <QTemporaryDir>

#include <QTest>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{

QStringList linesOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList without(QStringList lines, const QString& prefix)
{
    lines.removeIf([&](const QString& l) { return l.startsWith(prefix); });
    return lines;
}

// The test helper's switches, with its log in dir.
QStringList fakeEnvironment(const QTemporaryDir& dir, int status)
{
    return {QStringLiteral("WDPORT_FAKE_LOG=") + dir.filePath(QStringLiteral("log")),
            QStringLiteral("WDPORT_FAKE_STATUS=%1").arg(status)};
}

// What the program says on stderr while it lives, line by line.
class StderrCapture
{
public:
    StderrCapture()
        : m_previous(
              platform::setStandardErrorSink([this](const QByteArray& text) { m_text += text; }))
    {
    }
    ~StderrCapture() { platform::setStandardErrorSink(std::move(m_previous)); }
    QStringList lines() const
    {
        return QString::fromUtf8(m_text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QByteArray m_text;
    platform::StandardErrorSink m_previous;
};

bool waitGone(pid_t pid)
{
    const int fd = int(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return errno == ESRCH;
    pollfd p{fd, POLLIN, 0};
    const bool gone = poll(&p, 1, 5000) == 1;
    close(fd);
    return gone;
}

// Everything the radio does to the card, at both addresses and at one that is not the card's.
QList<bool> drive(TTuner& tuner)
{
    QList<bool> stereo;
    tuner.SetOn(false);
    tuner.SetOn(true);
    tuner.VolumeUp();
    tuner.VolumeDown();
    stereo << tuner.TuneAndSense(101.1) << tuner.TuneAndSense(88.0);
    tuner.setPort(524);
    tuner.VolumeUp();
    stereo << tuner.TuneAndSense(95.5);
    tuner.setPort(0x3F8);
    tuner.SetOn(true);
    stereo << tuner.TuneAndSense(99.0);
    tuner.setPort(780);
    tuner.SetOn(false);
    return stereo;
}

const QString kFake = QStringLiteral(WDPORT_FAKE_HELPER);

// The test build of the helper (or a copy of it at path) holding 0x30C, its log in dir.
std::unique_ptr<platform::HelperCardLink> startFake(const QTemporaryDir& dir,
                                                    platform::Clock& clock, int status = 0xFF,
                                                    const QString& path = kFake)
{
    return platform::HelperCardLink::start(path, clock, 0x30C, nullptr,
                                           fakeEnvironment(dir, status));
}

} // namespace

class TestHelperCardLink : public QObject
{
    Q_OBJECT
private slots:
    void sameTraceAsTheDirectBus_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("no station") << 0xFF;
        QTest::newRow("station") << 0xFD;
    }
    void sameTraceAsTheDirectBus()
    {
        QFETCH(int, status);
        QTemporaryDir dir;
        platform::FakeClock clock;
        const QString directTrace = dir.filePath(QStringLiteral("direct.txt"));
        const QString helperTrace = dir.filePath(QStringLiteral("helper.txt"));

        RecordingPrimitive prim;
        prim.status = quint8(status);
        QList<bool> directStereo;
        {
            auto hw = platform::HardwarePortBus::open(prim, clock, 0x30C, QString(), nullptr);
            QVERIFY(hw);
            platform::TracingBus bus(std::move(hw),
                                     platform::TracingBus::openTraceFile(directTrace, nullptr));
            platform::BusCardLink link(bus);
            TTuner tuner(link);
            directStereo = drive(tuner);
        }

        QList<bool> helperStereo;
        QList<pid_t> pids;
        {
            auto link = startFake(dir, clock, status);
            QVERIFY(link);
            QCOMPARE(link->describe(),
                     QStringLiteral("radio card at port 0x30C (through wavedeck-port)"));
            link->traceTo(platform::TracingBus::openTraceFile(helperTrace, nullptr));
            TTuner tuner(*link);
            helperStereo = drive(tuner);
            pids << link->helperPid();
        }

        const QStringList expected = linesOf(directTrace);
        QCOMPARE(expected.size(), 1 + 2 + 3 + 3 + 104 + 104 + 3 + 104 + 2 + 104 + 1);
        QCOMPARE(linesOf(helperTrace), expected);
        QCOMPARE(helperStereo, directStereo);
        QCOMPARE(directStereo.first(), status != 0xFF);

        // The same requests reached the processor, except that the helper is started afresh
        // at each address the driver turns to and sleeps for real, where the direct bus keeps
        // its grants and sleeps on the program's clock.
        const QStringList helperLog = linesOf(dir.filePath(QStringLiteral("log")));
        QCOMPARE(without(without(helperLog, "sleep"), "ioperm"), without(prim.calls, "ioperm"));
        QCOMPARE(helperLog.filter(QStringLiteral("ioperm")),
                 (QStringList{"ioperm 0x30C 2", "ioperm 0x20C 2", "ioperm 0x30C 2"}));
        QCOMPARE(prim.calls.filter(QStringLiteral("ioperm")),
                 (QStringList{"ioperm 0x30C 2", "ioperm 0x20C 2"}));
        QVERIFY(helperLog.filter(QStringLiteral("0x3F8")).isEmpty());
        QVERIFY(waitGone(pids.first()));
    }

    void addressChangeRestartsTheHelper()
    {
        QTemporaryDir dir;
        platform::FakeClock clock;
        auto link = startFake(dir, clock);
        QVERIFY(link);
        TTuner tuner(*link);
        const pid_t first = link->helperPid();
        tuner.setPort(524);
        QCOMPARE(link->helperPid(), first); // assigning the address sends nothing
        tuner.SetOn(true);
        const pid_t second = link->helperPid();
        QVERIFY(second > 0 && second != first);
        QVERIFY(waitGone(first));
        QCOMPARE(link->describe(),
                 QStringLiteral("radio card at port 0x20C (through wavedeck-port)"));
        QCOMPARE(linesOf(dir.filePath(QStringLiteral("log"))),
                 (QStringList{"ioperm 0x30C 2", "ioperm 0x20C 2", "outb 0x20C 0x00",
                              "outb 0x20C 0xC8"}));
    }

    void helperThatDiesIsStartedAgain()
    {
        QTemporaryDir dir;
        platform::FakeClock clock;
        auto link = startFake(dir, clock);
        QVERIFY(link);
        TTuner tuner(*link);
        const pid_t first = link->helperPid();
        kill(first, SIGKILL);
        QVERIFY(waitGone(first));
        const StderrCapture err;
        tuner.SetOn(true); // lost with the helper: nothing reaches the card
        tuner.VolumeUp();
        QVERIFY(link->helperPid() > 0 && link->helperPid() != first);
        QCOMPARE(linesOf(dir.filePath(QStringLiteral("log"))),
                 (QStringList{"ioperm 0x30C 2", "ioperm 0x30C 2", "outb 0x30C 0x88", "sleep 100",
                              "outb 0x30C 0xC8"}));
        QCOMPARE(err.lines(),
                 QStringList{"WAVEDECK: the port helper at port 0x30C stopped answering and has "
                             "been started again; the request it had is lost"});
    }

    // A helper its system-call filter stopped would stop again on the next request: the card is
    // left alone at once, said once, and no second helper is started.
    void helperStoppedByItsFilterIsNotStartedAgain()
    {
        if (!wdport::confines()) QSKIP("AddressSanitizer builds of the helper install no filter");
        QTemporaryDir dir;
        platform::FakeClock clock;
        auto link = platform::HelperCardLink::start(
            kFake, clock, 0x30C, nullptr,
            fakeEnvironment(dir, 0xFF) << QStringLiteral("WDPORT_FAKE_FORBIDDEN_CALL=1"));
        QVERIFY(link);
        TTuner tuner(*link);
        const pid_t first = link->helperPid();
        const StderrCapture err;
        tuner.SetOn(true);
        QVERIFY(waitGone(first));
        QCOMPARE(link->helperPid(), -1);
        const quint64 before = clock.tickCount();
        QVERIFY(!tuner.TuneAndSense(101.1));
        tuner.VolumeUp();
        QCOMPARE(clock.tickCount(), before);
        QCOMPARE(link->helperPid(), -1);
        // The one start, and the first byte of the request the filter stopped.
        QCOMPARE(linesOf(dir.filePath(QStringLiteral("log"))),
                 (QStringList{"ioperm 0x30C 2", "outb 0x30C 0x00"}));
        QCOMPARE(err.lines(),
                 QStringList{"WAVEDECK: the port helper at port 0x30C made a system call outside "
                             "its filter and was stopped; the card there is left alone (report "
                             "this with the kernel version, uname -r)"});
    }

    // Gone for good: the helper was killed and its file is no more. Every operation returns at
    // once, with nothing written and nothing slept, and the loss is told once.
    void goneHelperLeavesTheCardAlone()
    {
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("wavedeck-port"));
        QVERIFY(QFile::copy(kFake, copy));
        const QString log = dir.filePath(QStringLiteral("log"));
        const QString trace = dir.filePath(QStringLiteral("trace.txt"));
        platform::FakeClock clock;
        auto link = startFake(dir, clock, 0xFD, copy);
        QVERIFY(link);
        link->traceTo(platform::TracingBus::openTraceFile(trace, nullptr));
        TTuner tuner(*link);
        QVERIFY(tuner.TuneAndSense(88.0));
        const pid_t first = link->helperPid();
        QVERIFY(QFile::remove(copy));
        kill(first, SIGKILL);
        QVERIFY(waitGone(first));
        const QStringList reached = linesOf(log);
        QCOMPARE(reached.size(), 1 + 104);
        const quint64 before = clock.tickCount();

        const StderrCapture err;
        QVERIFY(!tuner.TuneAndSense(101.1));
        QCOMPARE(clock.tickCount(), before);
        QCOMPARE(tuner.frequency(), 101.1);
        QCOMPARE(link->helperPid(), -1);
        tuner.VolumeUp();
        tuner.SetOn(false);
        QVERIFY(!tuner.TuneAndSense(95.8));
        QCOMPARE(clock.tickCount(), before);
        QCOMPARE(linesOf(log), reached);
        QCOMPARE(linesOf(trace).size(), 104); // the first tuning's alone
        const QStringList said = err.lines();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().startsWith(QLatin1String("WAVEDECK: the port helper at port 0x30C "
                                                       "is gone and cannot be started again: ")),
                 qPrintable(said.first()));
        QVERIFY2(said.first().endsWith(QLatin1String("; the card there is left alone")),
                 qPrintable(said.first()));
    }

    void autoPicksDirectThenHelperThenSimulated_data()
    {
        QTest::addColumn<int>("ioperm");
        QTest::addColumn<QString>("helper");
        QTest::addColumn<QString>("ioports");
        QTest::addColumn<QString>("announcement");
        QTest::newRow("direct access") << 0 << kFake << ""
                                       << "driving the radio card at port 0x30C (direct port "
                                          "access)";
        QTest::newRow("through the helper")
            << EPERM << kFake << ""
            << "driving the radio card at port 0x30C (through wavedeck-port)";
        QTest::newRow("no helper") << EPERM << ""
                                   << ""
                                   << "driving the simulated card at port 0x30C (no real card: "
                                      "this process has no port access (Operation not "
                                      "permitted), and the port helper wavedeck-port is not "
                                      "installed";
        QTest::newRow("claimed: the helper is not tried")
            << EPERM << kFake << "  030c-030d : radio-rtrack2\n"
            << "driving the simulated card at port 0x30C (no real card: port 0x30C is claimed by "
               "the driver \"radio-rtrack2\"";
    }
    void autoPicksDirectThenHelperThenSimulated()
    {
        QFETCH(int, ioperm);
        QFETCH(QString, helper);
        QFETCH(QString, ioports);
        QFETCH(QString, announcement);
        RecordingPrimitive prim;
        prim.iopermResult = ioperm;
        platform::FakeClock clock;
        const auto choice = platform::selectCard({}, clock, prim, ioports, helper);
        QVERIFY(choice.link);
        QVERIFY2(choice.announcement.startsWith(announcement), qPrintable(choice.announcement));
        QVERIFY(choice.error.isEmpty());
    }

    void portModeSaysWhatIsMissing_data()
    {
        QTest::addColumn<QString>("helper");
        QTest::addColumn<QString>("ioports");
        QTest::addColumn<QStringList>("phrases");
        QTest::newRow("none installed")
            << ""
            << "" << QStringList{"is not installed (looked for", "cmake --install"};
        QTest::newRow("missing file")
            << "/nonexistent/wavedeck-port"
            << "" << QStringList{"not installed (looked for /nonexistent/wavedeck-port)"};
        QTest::newRow("not a helper")
            << "/bin/false"
            << "" << QStringList{"ended without an answer (exit status 1)"};
        QTest::newRow("claimed") << kFake << "030c-030d : radio-gemtek\n"
                                 << QStringList{"claimed by the driver \"radio-gemtek\"", "Unload"};
    }
    void portModeSaysWhatIsMissing()
    {
        QFETCH(QString, helper);
        QFETCH(QString, ioports);
        QFETCH(QStringList, phrases);
        RecordingPrimitive prim;
        prim.iopermResult = EPERM;
        platform::FakeClock clock;
        platform::CardEnvironment env;
        env.mode = platform::CardMode::Port;
        const auto choice = platform::selectCard(env, clock, prim, ioports, helper);
        QVERIFY(!choice.link);
        QVERIFY2(choice.error.startsWith(
                     QLatin1String("WAVEDECK_CARD=port, but the radio card cannot be reached: ")),
                 qPrintable(choice.error));
        for (const QString& p : phrases)
            QVERIFY2(choice.error.contains(p), qPrintable(choice.error));
        QVERIFY(choice.error.endsWith(QLatin1String("Or use WAVEDECK_CARD=simulated.")));
        QVERIFY(!choice.error.contains(QLatin1Char('\n')));
    }

    void portModeNamesTheMissingCapability()
    {
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("wavedeck-port"));
        QVERIFY(QFile::copy(QStringLiteral(WDPORT_REAL_HELPER), copy));
        RecordingPrimitive prim;
        prim.iopermResult = EPERM;
        platform::FakeClock clock;
        platform::CardEnvironment env;
        env.mode = platform::CardMode::Port;
        const auto choice = platform::selectCard(env, clock, prim, QString(), copy);
        if (choice.link) QSKIP("this machine grants port access");
        QVERIFY(!choice.error.isEmpty());
        if (choice.error.contains(QLatin1String("this kernel has no ioperm"))) {
            // What these virtual machines say; nothing can grant access here.
            QVERIFY(choice.error.contains(QLatin1String("virtual machines")));
            return;
        }
        if (geteuid() == 0) QSKIP("root holds the capability without the file's");
        QVERIFY2(choice.error.contains(QStringLiteral("sudo setcap cap_sys_rawio+ep %1").arg(copy)),
                 qPrintable(choice.error));
    }

    void traceGoesThroughTheHelper()
    {
        QTemporaryDir dir;
        RecordingPrimitive prim;
        prim.iopermResult = EPERM;
        platform::FakeClock clock;
        platform::CardEnvironment env;
        env.tracePath = dir.filePath(QStringLiteral("trace.txt"));
        {
            auto choice = platform::selectCard(env, clock, prim, QString(), kFake);
            QVERIFY(choice.link);
            QVERIFY(choice.announcement.contains(QLatin1String("through wavedeck-port")));
            TTuner tuner(*choice.link);
            tuner.VolumeDown();
        }
        QCOMPARE(linesOf(env.tracePath),
                 (QStringList{"out 0x30C 0x48", "sleep 100", "out 0x30C 0xC8"}));
    }
};

QTEST_GUILESS_MAIN(TestHelperCardLink)
#include "tst_helpercardlink.moc"
