/*
 * Runs scans in the main window and checks which frequencies are tuned, in which order, and how
 * the lamps follow. The numbers given to MainFixture are the stations that can be heard, and the
 * stored LastFreq, which must be set before start(), is where the scan begins. A scan button only
 * sets the tag of ScanLight, 2 for up and 1 for down. Each timer tick, called by hand here, then
 * makes at most one step, and a tag of 0 means that the scan has stopped.
 */
#include "MainFixture.h"
#include "RadioTestSupport.h"

#include "tuner/Frequency.h"
#include "tuner/Tuner.h"

#include <QTest>

using namespace radiotest;

class TestScanning : public QObject
{
    Q_OBJECT

    // Ticks until the scan stops, at most limit times; the tunings it made.
    static QStringList scanUntilItStops(MainFixture& f, TfrmMain& w, int limit = 400)
    {
        // Clearing first keeps the tunings of the start out of the result. The limit ends the loop
        // when no station stops the scan; the list does not tell which of the two happened, so
        // callers also check the tag or the lamp, or compare the whole list.
        f.bus.clear();
        for (int i = 0; i < limit && w.ScanLight->Tag() != 0; ++i)
            w.TimerTimer();
        return tunings(f.bus);
    }

private slots:
    void startLightsTheLampAndPutsPresetsOut()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        w.StereoButton1Click(w.StereoButton(6));
        QVERIFY(scanLampOut(w));
        f.bus.clear();
        w.btnSeek->ClickButton(TUDBtnType::btNext);
        QCOMPARE(w.ScanLight->Tag(), 2);
        QVERIFY(scanLampLit(w));
        QCOMPARE(litLamps(w), QList<int>{});
        // Nothing is tuned before the first tick.
        QVERIFY(f.bus.accesses().isEmpty());
        // The direction can be reversed while the scan runs, without stopping it first.
        w.btnSeek->ClickButton(TUDBtnType::btPrev);
        QCOMPARE(w.ScanLight->Tag(), 1);
        // The control never runs out of either arrow.
        w.btnSeek->ClickButton(TUDBtnType::btPrev);
        w.btnSeek->ClickButton(TUDBtnType::btPrev);
        QCOMPARE(w.ScanLight->Tag(), 1);
        w.btnSeek->ClickButton(TUDBtnType::btNext);
        w.btnSeek->ClickButton(TUDBtnType::btNext);
        QCOMPARE(w.ScanLight->Tag(), 2);
    }

    // From a station: its neighbourhood is passed, then empty steps, then the next station.
    void fromAStationToTheNext()
    {
        MainFixture f({95.5, 96.0});
        f.store("LastFreq", " 95.500");
        TfrmMain& w = f.start();
        // The step size starts at 0.100, and two clicks take it over 0.050 to 0.025.
        for (int i = 0; i < 2; ++i)
            w.LEDResClick(); // 0.025
        QVERIFY(stereoLampLit(w));
        w.btnScanUpClick();
        const QStringList steps = scanUntilItStops(f, w);
        QStringList expected;
        // The last step is 95.5 + 18 * 0.025 = 95.950. The scan ends there, 0.05 short of the
        // station, since it stops at the first frequency where a station is sensed and does not
        // look for the centre.
        for (int k = 1; k <= 18; ++k)
            expected << FrequencyText(95.5 + 0.025 * k);
        // 95.525 and 95.550 still hear 95.5; 95.575 to 95.925 are empty; 95.950 hears 96.0.
        QCOMPARE(steps, expected);
        QCOMPARE(w.ScanLight->Tag(), 0);
        QVERIFY(w.Radio.ScanFound);
        QVERIFY(stereoLampLit(w));
        QVERIFY(scanLampOut(w));
        QCOMPARE(w.LEDFreq->Caption(), QStringLiteral(" 95.950"));
        // It stays stopped.
        f.bus.clear();
        w.TimerTimer();
        QVERIFY(f.bus.accesses().isEmpty());
    }

    // A station met before any empty step is passed over.
    void aStationOnTheFirstStepIsPassedOver_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("steps");
        // The first step hears 95.5, but no step has been empty yet, so the scan goes on, even
        // though its start was silent. 95.600 is empty and sets the left flag, and 96.000 then
        // ends the scan.
        QTest::newRow("up") << true << " 95.400" << QStringList{" 95.500", " 95.600", " 95.700",
                                                                " 95.800", " 95.900", " 96.000"};
        QTest::newRow("down") << false << " 96.100" << QStringList{" 96.000", " 95.900", " 95.800",
                                                                   " 95.700", " 95.600", " 95.500"};
    }
    void aStationOnTheFirstStepIsPassedOver()
    {
        QFETCH(bool, up);
        QFETCH(QString, start);
        QFETCH(QStringList, steps);
        MainFixture f({95.5, 96.0});
        f.store("LastFreq", start);
        TfrmMain& w = f.start();
        QVERIFY(!stereoLampLit(w));
        if (up)
            w.btnScanUpClick();
        else
            w.btnScanDownClick();
        QCOMPARE(scanUntilItStops(f, w), steps);
        QVERIFY(scanLampOut(w));
    }

    void wrapsAtTheBandEdges_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("steps");
        // 107.95 + 0.1 is past 108, so the first step lands on 88.000 and the next goes on from
        // there to 88.100.
        QTest::newRow("up from 107.95") << true << "107.950" << QStringList{" 88.000", " 88.100"};
        QTest::newRow("down from 88.05") << false << " 88.050" << QStringList{"108.000", "107.900"};
    }
    void wrapsAtTheBandEdges()
    {
        QFETCH(bool, up);
        QFETCH(QString, start);
        QFETCH(QStringList, steps);
        // The only station is far from both edges, so it cannot end the scan within the two ticks.
        MainFixture f({95.0});
        f.store("LastFreq", start);
        TfrmMain& w = f.start();
        if (up)
            w.btnScanUpClick();
        else
            w.btnScanDownClick();
        f.bus.clear();
        w.TimerTimer();
        w.TimerTimer();
        QCOMPARE(tunings(f.bus), steps);
        QCOMPARE(w.ScanLight->Tag(), up ? 2 : 1);
        QVERIFY(scanLampLit(w));
    }

    // Someone else tunes a station while the scan has left its own: the scan rests there while
    // the station is sensed, then steps on.
    void aRetuneDuringTheScanMakesItRest()
    {
        MainFixture f({95.5, 101.1});
        f.store("LastFreq", " 90.000");
        TfrmMain& w = f.start();
        w.btnScanUpClick();
        w.TimerTimer(); // 90.1, empty
        QVERIFY(w.Radio.ScanLeftStation);
        w.TuneTo(95.5);
        f.bus.clear();
        // This tick finds the left flag set and a station sensed, so it marks the station as found
        // and tunes nothing. The ticks after it rest for as long as the station is heard.
        w.TimerTimer();
        QVERIFY(w.Radio.ScanFound);
        w.TimerTimer();
        w.TimerTimer();
        QVERIFY(f.bus.accesses().isEmpty());
        QCOMPARE(w.ScanLight->Tag(), 2);
        QVERIFY(scanLampLit(w));
        QCOMPARE(w.Tuner->frequency(), 95.5);
        // An empty frequency: it goes on stepping and stops at the next station it hears.
        w.TuneTo(96.0);
        // The found flag is still set, but with no station sensed the row is Step again. From 96.0
        // to 101.1 takes 51 steps of 0.1, well within the limit of 100.
        const QStringList steps = scanUntilItStops(f, w, 100);
        QCOMPARE(steps.first(), QStringLiteral(" 96.100"));
        QCOMPARE(steps.last(), QStringLiteral("101.100"));
        QCOMPARE(w.ScanLight->Tag(), 0);
    }

    void aScanStartedAgainRestartsWithFreshFlags()
    {
        MainFixture f({95.5});
        f.store("LastFreq", " 95.500");
        TfrmMain& w = f.start();
        w.btnScanUpClick();
        w.TimerTimer();
        w.TimerTimer();
        w.TimerTimer(); // 95.8: left
        QVERIFY(w.Radio.ScanLeftStation);
        // A new start clears both flags. The first step back, 95.700, is empty and sets the left
        // flag again, which is why the scan may end on the station it first started from.
        w.btnScanDownClick();
        QVERIFY(!w.Radio.ScanLeftStation);
        QVERIFY(!w.Radio.ScanFound);
        // Back through 95.7 and 95.6 (empty) to the station.
        QCOMPARE(scanUntilItStops(f, w), (QStringList{" 95.700", " 95.600", " 95.500"}));
    }

    void aScanUnmutesAtItsFirstStep()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        w.btnMuteClick();
        w.btnScanUpClick();
        // Starting the scan leaves the sound muted; it is the tuning on the first tick that brings
        // it back.
        QVERIFY(w.Radio.Muted);
        w.TimerTimer();
        QVERIFY(!w.Radio.Muted);
        QVERIFY(!muteLabelShown(w));
    }

    void coarseStepsSkipAndFineStepsVisitEveryChannel()
    {
        MainFixture f({100.0});
        f.store("LastFreq", "100.000");
        TfrmMain& w = f.start();
        // Four clicks go from 0.100 over 0.050, 0.025 and 0.001 to 0.500, so the two ticks tune
        // 100.500 and 101.000 and pass over what lies between.
        for (int i = 0; i < 4; ++i)
            w.LEDResClick(); // 0.500
        w.btnScanUpClick();
        f.bus.clear();
        w.TimerTimer();
        w.TimerTimer();
        QCOMPARE(tunings(f.bus), (QStringList{"100.500", "101.000"}));
    }
};

QTEST_MAIN(TestScanning)
#include "tst_scanning.moc"
