/*
 * Drives a TTuner against a simulated card and checks what the card made of the port writes:
 * frequency, power, volume and whether a station is heard. Each test builds the same chain, clock,
 * bus, link and tuner, in that order, since each is built on one before it. Calls go down the
 * chain to the card, and the tests then ask the card for its state or take the tuner's answer. The
 * delays go to a fake clock, so the tests take no real time. Two tests leave that pattern: one
 * writes to a bare card, the other puts the card behind a recording bus.
 */
#include "fakes/FakeClock.h"
#include "fakes/RecordingBus.h"
#include "platform/card/BusCardLink.h"
#include "platform/card/SimulatedBus.h"
#include "platform/core/Clock.h"
#include "tuner/Tuner.h"

#include <QTest>

// The simulated card fed with the driver's own sequences.
class TestSimulatedCard : public QObject
{
    Q_OBJECT
private slots:
    // The tuned frequencies come back on a grid of 25 kHz: 101.124 goes up to 101.125 and 95.51
    // down to 95.5.
    void decodesTheWordBackToTheStep_data()
    {
        QTest::addColumn<double>("tuned");
        QTest::addColumn<double>("step");
        QTest::newRow("88.0") << 88.0 << 88.0;
        QTest::newRow("101.1") << 101.1 << 101.1;
        QTest::newRow("101.124 -> 101.125") << 101.124 << 101.125;
        QTest::newRow("108.0") << 108.0 << 108.0;
        QTest::newRow("95.51 -> 95.5") << 95.51 << 95.5;
    }
    void decodesTheWordBackToTheStep()
    {
        QFETCH(double, tuned);
        QFETCH(double, step);
        platform::FakeClock clock;
        platform::SimulatedBus bus({}, 780, clock);
        platform::BusCardLink link(bus);
        TTuner tuner(link);
        tuner.SetFrequency(tuned);
        QVERIFY(bus.card().tunedFrequency().has_value());
        QCOMPARE(*bus.card().tunedFrequency(), step);
        // The card must hold the very word the driver computes for the frequency asked for, not
        // just one that decodes to the same step.
        QCOMPARE(*bus.card().latchedWord(), FrequencyWord(tuned));
        QVERIFY(bus.card().powered());
        // The driver's sleeps went to the clock, not to the thread.
        QCOMPARE(clock.tickCount(), quint64(1000 + 400));
    }

    // The limit of 50 kHz counts as on the station; one step of 25 kHz further does not. In
    // doubles 101.15 - 101.1 need not be exactly 0.05, so a bare comparison of the two could fail
    // the rows at the edge.
    void sensesStationsWithin50kHz_data()
    {
        QTest::addColumn<double>("tuned");
        QTest::addColumn<bool>("stereo");
        QTest::newRow("on the station") << 101.1 << true;
        QTest::newRow("50 kHz above") << 101.15 << true;
        QTest::newRow("50 kHz below") << 101.05 << true;
        QTest::newRow("75 kHz above") << 101.175 << false;
        QTest::newRow("75 kHz below") << 101.025 << false;
        QTest::newRow("far away") << 90.0 << false;
        QTest::newRow("second station") << 95.8 << true;
    }
    void sensesStationsWithin50kHz()
    {
        QFETCH(double, tuned);
        QFETCH(bool, stereo);
        platform::FakeClock clock;
        platform::SimulatedBus bus({101.1, 95.8}, 780, clock);
        platform::BusCardLink link(bus);
        TTuner tuner(link);
        QCOMPARE(tuner.TuneAndSense(tuned), stereo);
    }

    void silentAtOtherPorts()
    {
        platform::FakeClock clock;
        platform::SimulatedBus bus({101.1}, 780, clock);
        platform::BusCardLink link(bus);
        TTuner tuner(link);
        // From here the tuner writes where no card listens, so the card must see neither a
        // frequency nor power.
        tuner.setPort(524);
        QVERIFY(!tuner.TuneAndSense(101.1));
        QVERIFY(!bus.card().tunedFrequency().has_value());
        QVERIFY(!bus.card().powered());
        // The same tuner and card work as soon as the ports agree.
        tuner.setPort(780);
        QVERIFY(tuner.TuneAndSense(101.1));
    }

    // The other way round: the card has moved to 524 while the tuner still uses the port it starts
    // with.
    void jumperAtOtherPort()
    {
        platform::FakeClock clock;
        platform::SimulatedBus bus({101.1}, 524, clock);
        platform::BusCardLink link(bus);
        TTuner tuner(link);
        QVERIFY(!tuner.TuneAndSense(101.1));
        tuner.setPort(524);
        QVERIFY(tuner.TuneAndSense(101.1));
    }

    void powerAndVolume()
    {
        platform::FakeClock clock;
        platform::SimulatedBus bus({101.1}, 780, clock);
        platform::BusCardLink link(bus);
        TTuner tuner(link);
        tuner.SetOn(true);
        QVERIFY(bus.card().powered());
        // Two up and one down are checked against the starting volume, so its value does not
        // matter as long as there is room for the steps.
        const int v = bus.card().volume();
        tuner.VolumeUp();
        tuner.VolumeUp();
        tuner.VolumeDown();
        QCOMPARE(bus.card().volume(), v + 1);
        tuner.SetOn(false);
        QVERIFY(!bus.card().powered());
        // A muted (switched off) card senses nothing until a tuning powers it again.
        QCOMPARE(bus.card().read(), quint8(0xFF));
        QVERIFY(tuner.TuneAndSense(101.1));
        QVERIFY(bus.card().powered());
    }

    // The card is written to directly, as the driver sends whole words. After 23 rounds of four
    // writes the closing two must not latch what has come so far.
    void incompleteWordIsNotLatched()
    {
        platform::SimulatedCard card({101.1});
        for (int i = 0; i < 23; ++i)
            for (quint8 b : {0x01, 0x01, 0x03, 0x03})
                card.write(b);
        card.write(0x00);
        card.write(0xC8);
        QVERIFY(!card.tunedFrequency().has_value());
    }

    void recordingBusCanCarryTheCard()
    {
        platform::SimulatedCard card({101.1});
        platform::FakeClock clock;
        platform::RecordingBus bus;
        // The bus records the traffic and passes it on to a card at port 780, so one test can see
        // both sides.
        bus.attachCard(&card, 780);
        bus.attachClock(&clock);
        platform::BusCardLink link(bus);
        TTuner tuner(link);
        QVERIFY(tuner.TuneAndSense(101.1));
        // 0x30C is port 780. The third line from the end is the read that answers whether a
        // station is there: 0xFD here, against 0xFF from a card switched off.
        QCOMPARE(bus.lines().at(bus.lines().size() - 3), QStringLiteral("in 0x30C 0xFD"));
        QCOMPARE(clock.tickCount(), quint64(1400));
    }
};

QTEST_GUILESS_MAIN(TestSimulatedCard)
#include "tst_simulatedcard.moc"
