#include "alarm/AlarmClock.h"
#include "fakes/FakeClock.h"
#include "platform/core/Clock.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace
{

const QDateTime kStart(QDate(2026, 1, 5), QTime(7, 0));

// A check the alarm clock had armed: when it ran and how long before the moment it was armed.
struct ArmedCheck {
    qint64 intervalMs;
    qint64 leftWhenArmedMs;
};

// A clock that keeps no wake-ups, as the benchmarks' is: the alarm clock falls back to a timer
// of its own on the monotonic clock.
class ClockWithoutWakeUps : public platform::FakeClock
{
public:
    using FakeClock::FakeClock;
    std::unique_ptr<platform::WakeTimer> createWakeTimer() override { return nullptr; }
};

} // namespace

// Runs TAlarmClock on a fake clock: run() stands in for its wake-ups, each step advancing the
// clock by the armed interval and performing the check the wake-up would; the cases named for
// the clock's wake-ups let the fake clock's own loop deliver them.
class TestAlarmClock : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsDisabledWithoutMoment();
    void firesOnceJustAfterTheMoment_data();
    void firesOnceJustAfterTheMoment();
    void disablesItselfBeforeOnTimer();
    void doesNotFireWhileDisabled();
    void reEnabledFiresAtStoredMoment();
    void notLaterMomentIsIgnored_data();
    void notLaterMomentIsIgnored();
    void clockJumpPastMomentFiresAtNextCheck_data();
    void clockJumpPastMomentFiresAtNextCheck();
    void clockSetBackDoesNotFireEarly();
    void rearmedFromOnTimerFiresNextDay();
    void clocksWakeUpsRunTheChecksAndNoneInBetween();
    void wallClockSetWakesTheFarWait_data();
    void wallClockSetWakesTheFarWait();
    void realTimerRunsTheChecks();

private:
    qint64 msTo(TDateTime moment) const
    {
        return DateTimeToMSecs(moment) - DateTimeToMSecs(Now(*m_clock));
    }
    // Steps through the armed checks until OnTimer or until limitMs have passed.
    QList<ArmedCheck> run(qint64 limitMs);
    void useClockWithoutWakeUps();

    std::unique_ptr<platform::FakeClock> m_clock;
    std::unique_ptr<TAlarmClock> m_alarm;
    std::unique_ptr<QSignalSpy> m_spy;
};

void TestAlarmClock::init()
{
    m_clock = std::make_unique<platform::FakeClock>(kStart);
    m_alarm = std::make_unique<TAlarmClock>(*m_clock);
    m_spy = std::make_unique<QSignalSpy>(m_alarm.get(), &TAlarmClock::OnTimer);
}

void TestAlarmClock::useClockWithoutWakeUps()
{
    cleanup();
    m_clock = std::make_unique<ClockWithoutWakeUps>(kStart);
    m_alarm = std::make_unique<TAlarmClock>(*m_clock);
    m_spy = std::make_unique<QSignalSpy>(m_alarm.get(), &TAlarmClock::OnTimer);
}

void TestAlarmClock::cleanup()
{
    m_spy.reset();
    m_alarm.reset();
    m_clock.reset();
}

QList<ArmedCheck> TestAlarmClock::run(qint64 limitMs)
{
    QList<ArmedCheck> checks;
    qint64 elapsed = 0;
    const qint64 firedBefore = m_spy->count();
    while (m_spy->count() == firedBefore && elapsed < limitMs) {
        const int next = m_alarm->nextCheckInMs();
        if (next < 0) break;
        checks.append({next, msTo(m_alarm->Alarm())});
        m_clock->advance(next);
        elapsed += next;
        m_alarm->Check();
    }
    return checks;
}

void TestAlarmClock::startsDisabledWithoutMoment()
{
    QVERIFY(!m_alarm->Enabled());
    QCOMPARE(m_alarm->Alarm(), 0.0);
    QCOMPARE(m_alarm->nextCheckInMs(), -1);
    m_alarm->setEnabled(true);
    QVERIFY(run(24LL * 3600 * 1000).isEmpty());
    QCOMPARE(m_spy->count(), 0);
}

void TestAlarmClock::firesOnceJustAfterTheMoment_data()
{
    QTest::addColumn<qint64>("aheadMs");
    QTest::addColumn<bool>("wakeUps");
    for (const bool wakeUps : {true, false}) {
        const char* clock = wakeUps ? "" : ", no wake-ups";
        QTest::addRow("1 ms%s", clock) << qint64(1) << wakeUps;
        QTest::addRow("3 s%s", clock) << qint64(3000) << wakeUps;
        QTest::addRow("5 s%s", clock) << qint64(5000) << wakeUps;
        QTest::addRow("5.5 s%s", clock) << qint64(5500) << wakeUps;
        QTest::addRow("10 min%s", clock) << qint64(10 * 60 * 1000) << wakeUps;
        QTest::addRow("2 h 30 min 250 ms%s", clock) << qint64((150 * 60 + 0.25) * 1000) << wakeUps;
        QTest::addRow("23 h%s", clock) << qint64(23LL * 3600 * 1000) << wakeUps;
    }
}

void TestAlarmClock::firesOnceJustAfterTheMoment()
{
    QFETCH(qint64, aheadMs);
    QFETCH(bool, wakeUps);
    if (!wakeUps) useClockWithoutWakeUps();
    const TDateTime moment = MSecsToDateTime(DateTimeToMSecs(Now(*m_clock)) + aheadMs);
    m_alarm->setAlarm(moment);
    QVERIFY(m_alarm->Enabled());
    QCOMPARE(m_alarm->Alarm(), moment);

    const QList<ArmedCheck> checks = run(aheadMs + 10000);
    QCOMPARE(m_spy->count(), 1);
    const qint64 late = -msTo(moment);
    QVERIFY2(late > 0 && late <= 1000, qPrintable(QString::number(late)));
    QVERIFY(!m_alarm->Enabled());
    QCOMPARE(m_alarm->nextCheckInMs(), -1);

    // Far from the moment the process sleeps: with the clock's wake-ups in one wait to the
    // five-second mark, without them in waits no longer than the cap; at one-second pace only in
    // the last five seconds.
    qint64 checksBeforeWindow = 0;
    for (const ArmedCheck& c : checks) {
        if (!wakeUps) QVERIFY(c.intervalMs <= TAlarmClock::kLongestWaitMs);
        if (c.leftWhenArmedMs > TAlarmClock::kCheckWindowMs) {
            ++checksBeforeWindow;
            const bool endsAtMark = c.leftWhenArmedMs - c.intervalMs == TAlarmClock::kCheckWindowMs;
            QVERIFY2(endsAtMark || (!wakeUps && c.intervalMs == TAlarmClock::kLongestWaitMs),
                     "a wait before the five-second mark ends neither at the cap nor at the mark");
        }
    }
    const qint64 farWaits = aheadMs > TAlarmClock::kCheckWindowMs ? 1 : 0;
    if (wakeUps)
        QCOMPARE(checksBeforeWindow, farWaits);
    else
        QVERIFY(checksBeforeWindow <= aheadMs / TAlarmClock::kLongestWaitMs + 1);
    QVERIFY(checks.size() - checksBeforeWindow <= 7);

    // Going off once: later checks and more time do nothing.
    m_alarm->Check();
    m_clock->advance(2LL * 24 * 3600 * 1000);
    m_alarm->Check();
    QCOMPARE(m_spy->count(), 1);
}

void TestAlarmClock::disablesItselfBeforeOnTimer()
{
    bool enabledDuringOnTimer = true;
    connect(m_alarm.get(), &TAlarmClock::OnTimer, this,
            [&] { enabledDuringOnTimer = m_alarm->Enabled(); });
    m_alarm->setAlarm(MSecsToDateTime(DateTimeToMSecs(Now(*m_clock)) + 2000));
    run(10000);
    QCOMPARE(m_spy->count(), 1);
    QVERIFY(!enabledDuringOnTimer);
}

void TestAlarmClock::doesNotFireWhileDisabled()
{
    const TDateTime moment = MSecsToDateTime(DateTimeToMSecs(Now(*m_clock)) + 3600 * 1000);
    m_alarm->setAlarm(moment);
    m_alarm->setEnabled(false);
    QCOMPARE(m_alarm->nextCheckInMs(), -1);
    for (int i = 0; i < 7200; ++i) {
        m_clock->advance(1000);
        m_alarm->Check();
    }
    QCOMPARE(m_spy->count(), 0);
    QCOMPARE(m_alarm->Alarm(), moment);
}

void TestAlarmClock::reEnabledFiresAtStoredMoment()
{
    const TDateTime moment = MSecsToDateTime(DateTimeToMSecs(Now(*m_clock)) + 600 * 1000);
    m_alarm->setAlarm(moment);
    m_alarm->setEnabled(false);
    m_clock->advance(300 * 1000);
    m_alarm->setEnabled(true);
    m_alarm->setEnabled(true);
    run(400 * 1000);
    QCOMPARE(m_spy->count(), 1);
    QVERIFY(-msTo(moment) > 0 && -msTo(moment) <= 1000);
}

void TestAlarmClock::notLaterMomentIsIgnored_data()
{
    QTest::addColumn<qint64>("offsetMs");
    QTest::addColumn<bool>("armedBefore");
    QTest::newRow("past, fresh") << qint64(-1000) << false;
    QTest::newRow("equal, fresh") << qint64(0) << false;
    QTest::newRow("past, over a disabled moment") << qint64(-1) << true;
    QTest::newRow("equal, over a disabled moment") << qint64(0) << true;
}

void TestAlarmClock::notLaterMomentIsIgnored()
{
    QFETCH(qint64, offsetMs);
    QFETCH(bool, armedBefore);
    const TDateTime earlier = MSecsToDateTime(DateTimeToMSecs(Now(*m_clock)) + 3600 * 1000);
    if (armedBefore) {
        m_alarm->setAlarm(earlier);
        m_alarm->setEnabled(false);
    }
    const TDateTime before = m_alarm->Alarm();

    m_alarm->setAlarm(MSecsToDateTime(DateTimeToMSecs(Now(*m_clock)) + offsetMs));
    QCOMPARE(m_alarm->Alarm(), before);
    QVERIFY(!m_alarm->Enabled());
    QCOMPARE(m_alarm->nextCheckInMs(), -1);
    run(2LL * 3600 * 1000);
    QCOMPARE(m_spy->count(), 0);
}

void TestAlarmClock::clockJumpPastMomentFiresAtNextCheck_data()
{
    QTest::addColumn<qint64>("aheadMs");
    QTest::addColumn<qint64>("jumpMs");
    QTest::newRow("set forward, 3 h ahead")
        << qint64(3LL * 3600 * 1000) << qint64(4LL * 3600 * 1000);
    QTest::newRow("resume after a night") << qint64(7LL * 3600 * 1000) << qint64(9LL * 3600 * 1000);
    QTest::newRow("inside the last seconds") << qint64(4000) << qint64(60000);
}

void TestAlarmClock::clockJumpPastMomentFiresAtNextCheck()
{
    // The guard of a clock without wake-ups: the capped wait reads the wall clock again.
    QFETCH(qint64, aheadMs);
    QFETCH(qint64, jumpMs);
    useClockWithoutWakeUps();
    m_alarm->setAlarm(MSecsToDateTime(DateTimeToMSecs(Now(*m_clock)) + aheadMs));
    const int pending = m_alarm->nextCheckInMs();
    QVERIFY(pending > 0 && pending <= TAlarmClock::kLongestWaitMs);

    // Suspended or set forward: the wall clock moves on while the timer has not yet run out.
    m_clock->setNow(m_clock->now().addMSecs(jumpMs));
    QCOMPARE(m_spy->count(), 0);
    m_clock->advance(pending);
    m_alarm->Check();
    QCOMPARE(m_spy->count(), 1);
    QVERIFY(!m_alarm->Enabled());
}

void TestAlarmClock::clockSetBackDoesNotFireEarly()
{
    const TDateTime moment = MSecsToDateTime(DateTimeToMSecs(Now(*m_clock)) + 3600 * 1000);
    m_alarm->setAlarm(moment);
    m_clock->advance(m_alarm->nextCheckInMs());
    m_clock->setNow(m_clock->now().addSecs(-2 * 3600));
    m_alarm->Check();
    QCOMPARE(m_spy->count(), 0);
    QVERIFY(m_alarm->nextCheckInMs() > TAlarmClock::kCheckIntervalMs);
    run(4LL * 3600 * 1000);
    QCOMPARE(m_spy->count(), 1);
    QVERIFY(-msTo(moment) > 0 && -msTo(moment) <= 1000);
}

void TestAlarmClock::rearmedFromOnTimerFiresNextDay()
{
    // What the main window does on going off: the same time tomorrow.
    connect(m_alarm.get(), &TAlarmClock::OnTimer, this,
            [this] { m_alarm->setAlarm(m_alarm->Alarm() + 1.0); });
    const TDateTime moment = ToDateTime(QDateTime(kStart.date(), QTime(8, 0)));
    m_alarm->setAlarm(moment);
    run(2LL * 3600 * 1000);
    QCOMPARE(m_spy->count(), 1);
    QVERIFY(m_alarm->Enabled());
    QCOMPARE(ToQDateTime(m_alarm->Alarm()), QDateTime(kStart.date().addDays(1), QTime(8, 0)));

    run(25LL * 3600 * 1000);
    QCOMPARE(m_spy->count(), 2);
    QCOMPARE(m_clock->now().date(), kStart.date().addDays(1));
    QVERIFY(-msTo(moment + 1.0) > 0 && -msTo(moment + 1.0) <= 1000);
}

void TestAlarmClock::clocksWakeUpsRunTheChecksAndNoneInBetween()
{
    // Ten hours ahead: one wake-up at the five-second mark, then the last seconds' checks.
    const TDateTime moment = MSecsToDateTime(DateTimeToMSecs(Now(*m_clock)) + 10LL * 3600 * 1000);
    m_alarm->setAlarm(moment);
    m_clock->runUntil(m_clock->tickCount() + 11ULL * 3600 * 1000);
    QCOMPARE(m_spy->count(), 1);
    QVERIFY(m_clock->wakeUps() >= 2 && m_clock->wakeUps() <= 7);
    QVERIFY(!m_alarm->Enabled());
    QCOMPARE(m_clock->pendingWakeTimers(), 0);
}

void TestAlarmClock::wallClockSetWakesTheFarWait_data()
{
    QTest::addColumn<qint64>("aheadMs");
    QTest::addColumn<qint64>("jumpMs");
    QTest::addColumn<bool>("goesOff");
    QTest::newRow("set forward past it, 3 h ahead")
        << qint64(3LL * 3600 * 1000) << qint64(4LL * 3600 * 1000) << true;
    QTest::newRow("resume after a night")
        << qint64(7LL * 3600 * 1000) << qint64(9LL * 3600 * 1000) << true;
    QTest::newRow("inside the last seconds") << qint64(4000) << qint64(60000) << true;
    QTest::newRow("set forward, still ahead")
        << qint64(3LL * 3600 * 1000) << qint64(2LL * 3600 * 1000) << false;
    QTest::newRow("set back") << qint64(3LL * 3600 * 1000) << qint64(-2LL * 3600 * 1000) << false;
}

void TestAlarmClock::wallClockSetWakesTheFarWait()
{
    QFETCH(qint64, aheadMs);
    QFETCH(qint64, jumpMs);
    QFETCH(bool, goesOff);
    const TDateTime moment = MSecsToDateTime(DateTimeToMSecs(Now(*m_clock)) + aheadMs);
    qint64 lateMs = -1;
    connect(m_alarm.get(), &TAlarmClock::OnTimer, this, [&] { lateMs = -msTo(moment); });
    m_alarm->setAlarm(moment);
    const qint64 before = std::min<qint64>(60 * 1000, aheadMs / 2);
    m_clock->runUntil(m_clock->tickCount() + quint64(before));
    QCOMPARE(m_spy->count(), 0);

    // Set by hand, by a time service stepping it, or a resume: the wall wake-up comes at once
    // (in the last seconds the next one-second check finds it); the alarm then goes off within a
    // second, or waits on for the moment on the new time.
    m_clock->setNow(m_clock->now().addMSecs(jumpMs));
    const quint64 set = m_clock->tickCount();
    m_clock->runUntil(set + TAlarmClock::kCheckIntervalMs);
    QCOMPARE(m_spy->count(), goesOff ? 1 : 0);
    if (goesOff) return;
    QVERIFY(m_alarm->nextCheckInMs() > TAlarmClock::kCheckIntervalMs);
    m_clock->runUntil(set + quint64(aheadMs - jumpMs));
    QCOMPARE(m_spy->count(), 1);
    QVERIFY2(lateMs > 0 && lateMs <= 1000, qPrintable(QString::number(lateMs)));
}

void TestAlarmClock::realTimerRunsTheChecks()
{
    useClockWithoutWakeUps();
    m_alarm->setAlarm(MSecsToDateTime(DateTimeToMSecs(Now(*m_clock)) + 2));
    QVERIFY(m_alarm->nextCheckInMs() <= 3);
    m_clock->advance(10);
    QTRY_COMPARE(m_spy->count(), 1);
    QVERIFY(!m_alarm->Enabled());
}

QTEST_GUILESS_MAIN(TestAlarmClock)
#include "tst_AlarmClock.moc"
