/*
 * Calls the main window's timer handler by hand and checks what a single tick does while a scan
 * runs. Where tunings are counted, the bus is cleared first so that start-up traffic stays out of
 * the result. Together the tests fix the order of duties within a tick: the clock, then a held
 * preset or a waiting digit, and the scan's step last.
 */
#include "MainFixture.h"
#include "RadioTestSupport.h"

#include "tuner/Tuner.h"

#include <QTest>

using namespace radiotest;

class TestTick : public QObject
{
    Q_OBJECT
private slots:
    void aScanStepsOncePerTick()
    {
        MainFixture f(QList<double>{});
        TfrmMain& w = f.start();
        w.btnScanDownClick();
        f.bus.clear();
        w.TimerTimer();
        w.TimerTimer();
        w.TimerTimer();
        // Counted down from the start at 101.100 in steps of 0.100.
        QCOMPARE(tunings(f.bus), (QStringList{"101.000", "100.900", "100.800"}));
    }

    // The store stops the scan before the scan's duty in the same tick comes round.
    void aPresetStoredDuringAScanEndsItWithoutAStep()
    {
        MainFixture f(QList<double>{});
        TfrmMain& w = f.start();
        w.btnScanUpClick();
        w.StereoButton1MouseDown(w.StereoButton(6));
        f.bus.clear();
        w.TimerTimer(); // hold 500: the scan steps
        QCOMPARE(tunings(f.bus), QStringList{"101.200"});
        f.bus.clear();
        w.TimerTimer(); // hold 1000: stored and tuned, no step
        // The store tunes to the frequency already reached; a scan step would have sent 101.300.
        QCOMPARE(tunings(f.bus), QStringList{"101.200"});
        QCOMPARE(f.stored("Preset6"), TValue("101.200"));
        QCOMPARE(w.ScanLight->Tag(), 0);
        QVERIFY(scanLampOut(w));
        QCOMPARE(litLamps(w), QList<int>{6});
    }

    void aDigitTimeOutDuringAScanEndsItWithoutAStep()
    {
        MainFixture f(QList<double>{});
        f.store("Preset1", " 90.000");
        TfrmMain& w = f.start();
        w.btnScanUpClick();
        QChar one = QLatin1Char('1');
        w.FormKeyPress(one);
        f.bus.clear();
        w.TimerTimer();
        // The digit is still waiting after one tick, so the scan takes its step.
        QCOMPARE(tunings(f.bus), QStringList{"101.200"});
        f.bus.clear();
        w.TimerTimer();
        // At the second tick the lone 1 is taken as preset 1.
        QCOMPARE(tunings(f.bus), QStringList{" 90.000"});
        QCOMPARE(w.ScanLight->Tag(), 0);
        QVERIFY(scanLampOut(w));
        QCOMPARE(litLamps(w), QList<int>{1});
    }

    // The clock comes first: it is written even in a tick that tunes.
    void theClockIsWrittenInEveryTick()
    {
        MainFixture f(QList<double>{});
        TfrmMain& w = f.start();
        w.btnScanUpClick();
        // Five past midnight checks that hour 0 is shown as 12.
        f.clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(0, 5)));
        w.TimerTimer();
        QCOMPARE(w.LEDClock->Caption(), QStringLiteral("12:05 AM"));
    }
};

QTEST_MAIN(TestTick)
#include "tst_tick.moc"
