// The card over a byte bus of this process: an operation's steps become accesses at the port it
// is run at, the status read is what the operation returns, and a tuning tells its latch between
// the latch byte and the status read.
#include "fakes/FakeClock.h"
#include "fakes/RecordingBus.h"
#include "platform/card/BusCardLink.h"

#include <QTest>

using platform::RecordingBus;
using wdport::CardOperation;
using Kind = CardOperation::Kind;

// Needed at global scope so that a CardOperation can be a column of the data tables.
Q_DECLARE_METATYPE(CardOperation)

class TestCardLink : public QObject
{
    Q_OBJECT
private slots:
    void accessesGoToThePortRun_data()
    {
        QTest::addColumn<CardOperation>("operation");
        QTest::addColumn<int>("port");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("power on at 30C") << CardOperation{Kind::PowerOn} << 0x30C
                                         << QStringList{"out 0x30C 0x00", "out 0x30C 0xC8"};
        QTest::newRow("power off at 20C")
            << CardOperation{Kind::PowerOff} << 0x20C << QStringList{"out 0x20C 0x00"};
        // The first write is held for 100 ms before the second ends it; the sleep is logged in
        // order with the writes, so a changed order fails the comparison.
        QTest::newRow("volume down at 20C")
            << CardOperation{Kind::VolumeDown} << 0x20C
            << QStringList{"out 0x20C 0x48", "sleep 100", "out 0x20C 0xC8"};
        QTest::newRow("volume up at 3F8, not the card's: the link does not judge")
            << CardOperation{Kind::VolumeUp} << 0x3F8
            << QStringList{"out 0x3F8 0x88", "sleep 100", "out 0x3F8 0xC8"};
    }
    void accessesGoToThePortRun()
    {
        QFETCH(CardOperation, operation);
        QFETCH(int, port);
        QFETCH(QStringList, lines);
        RecordingBus bus;
        platform::BusCardLink link(bus);
        int latched = 0;
        // None of these operations reads the port, and 0xFF is what run returns then. The hook is
        // passed all the same, to show that it is not called outside a tuning.
        QCOMPARE(int(link.run(operation, quint16(port), [&] { ++latched; })), 0xFF);
        QCOMPARE(bus.lines(), lines);
        QCOMPARE(latched, 0);
    }

    void tuningReturnsTheStatusAndTellsItsLatch_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("station") << 0xFD;
        QTest::newRow("nothing") << 0xFF;
        // Zero must come back as it was read and not be taken for a missing status.
        QTest::newRow("zero") << 0x00;
    }
    void tuningReturnsTheStatusAndTellsItsLatch()
    {
        QFETCH(int, status);
        platform::FakeClock clock;
        RecordingBus bus;
        // With the clock attached, the sleeps of the bus move the fake time that is measured at
        // the end.
        bus.attachClock(&clock);
        bus.scriptStatus({quint8(status)});
        platform::BusCardLink link(bus);
        QStringList atLatch;
        const quint64 start = clock.tickCount();
        // The hook copies the log at the moment it is called, which fixes its place among the
        // accesses.
        QCOMPARE(
            int(link.run(CardOperation::tune(0xA00F6C), 0x30C, [&] { atLatch = bus.lines(); })),
            status);
        // 96 word writes, 0x00, 100 ms and the latching 0xC8; the status read comes after.
        QCOMPARE(atLatch.size(), 99);
        QCOMPARE(atLatch.last(), QStringLiteral("out 0x30C 0xC8"));
        const QStringList lines = bus.lines();
        // 99 lines up to the latch and five after it, with the read between two waits of 150 ms.
        QCOMPARE(lines.size(), 104);
        QCOMPARE(lines.mid(99), (QStringList{"out 0x30C 0xF8", "sleep 150",
                                             "in 0x30C " + platform::byteText(quint8(status)),
                                             "sleep 150", "out 0x30C 0xE8"}));
        // 100 + 150 + 150 ms.
        QCOMPARE(clock.tickCount() - start, quint64(400));
    }

    void tuningWithoutAHook()
    {
        RecordingBus bus;
        platform::BusCardLink link(bus);
        // An empty hook is allowed: all 104 steps still run, and the unscripted status reads 0xFF.
        QCOMPARE(int(link.run(CardOperation::tune(0xA01178), 0x30C, {})), 0xFF);
        QCOMPARE(bus.lines().size(), 104);
    }

    void describesItsBus()
    {
        RecordingBus bus;
        QCOMPARE(platform::BusCardLink(bus).describe(), QStringLiteral("recording bus"));
    }
};

QTEST_GUILESS_MAIN(TestCardLink)
#include "tst_cardlink.moc"
