/*
 * Checks the exact port traffic and the visible state of TTuner, driven through a BusCardLink onto
 * a bus that records accesses instead of touching hardware. The helpers build the expected
 * accesses for a tuning from its 24-bit word, and the tests compare them in order with what the
 * tuner sent, waits included. A second bus samples the tuner's frequency during each access, to
 * show when in the sequence it changes. The remaining tests cover the status read, the port, the
 * capabilities and the conversions between megahertz, card word and text.
 */
#include "fakes/RecordingBus.h"
#include "platform/card/BusCardLink.h"
#include "platform/card/SimulatedCard.h"
#include "tuner/Frequency.h"
#include "tuner/Tuner.h"

#include <QTest>

using platform::RecordingBus;
using Kind = RecordingBus::Access::Kind;

namespace
{

// The writes that clock one word in, as the card expects them.
QList<int> wordWrites(quint32 word)
{
    QList<int> out;
    for (int bit = 0; bit < 24; ++bit) {
        // The lowest bit goes first. Each bit takes four writes, 5 5 7 7 for a one and 1 1 3 3 for
        // a zero, so a word makes 96 writes.
        const bool one = (word >> bit) & 1u;
        out << (one ? 5 : 1) << (one ? 5 : 1) << (one ? 7 : 3) << (one ? 7 : 3);
    }
    return out;
}

// The full record of one tuning: the 96 word writes, then 0x00, the latch 0xC8, 0xF8, the status
// read and 0xE8, with the waits between them. That is 100 writes and one read; the order matters
// because the tests compare the lists line by line.
QStringList tuneLines(quint32 word, quint8 status, const QString& port = QStringLiteral("0x30C"))
{
    QStringList out;
    for (int v : wordWrites(word))
        out << QStringLiteral("out %1 0x0%2").arg(port).arg(v);
    out << QStringLiteral("out %1 0x00").arg(port) << QStringLiteral("sleep 100")
        << QStringLiteral("out %1 0xC8").arg(port) << QStringLiteral("out %1 0xF8").arg(port)
        << QStringLiteral("sleep 150")
        << QStringLiteral("in %1 %2").arg(port, platform::byteText(status))
        << QStringLiteral("sleep 150") << QStringLiteral("out %1 0xE8").arg(port);
    return out;
}

// A bus that records what the tuner's frequency was when each access happened.
class ObservingBus final : public platform::PortBus
{
public:
    // Has to be set before the first access, as out and in dereference it. The tuner can only be
    // built after the bus, so the test fills it in afterwards, which works because construction
    // sends nothing.
    TTuner* tuner = nullptr;
    QList<double> freqAtOut;
    double freqAtIn = -1;
    void out(quint16, quint8) override { freqAtOut << tuner->frequency(); }
    quint8 in(quint16) override
    {
        freqAtIn = tuner->frequency();
        // 0xFF is the status that reads as no stereo.
        return 0xFF;
    }
    void sleep(int) override {}
    QString describe() const override { return {}; }
};

} // namespace

// Qt Test calls each _data slot to fill a table, then runs the slot of the same name once per row.
// Every bus test builds its own bus, link and tuner, so no record carries over between rows.
class TestTuner : public QObject
{
    Q_OBJECT
private slots:
    void frequencyWord_data()
    {
        QTest::addColumn<double>("mhz");
        QTest::addColumn<quint32>("word");
        // The low part is the frequency in 25 kHz steps plus 428, under a constant 0xA00000: 88.0
        // x 40 = 3520, and 3520 + 428 = 3948 = 0xF6C.
        QTest::newRow("88.0") << 88.0 << quint32(0xA00F6C);
        QTest::newRow("101.1") << 101.1 << quint32(0xA01178);
        // 101.124 x 40 = 4044.96 rounds to 4045, and 4045 + 428 = 4473 = 0x1179, one above the
        // word for 101.1.
        QTest::newRow("101.124 is the 101.125 step") << 101.124 << quint32(0xA01179);
        QTest::newRow("108.0") << 108.0 << quint32(0xA0128C);
        // 88.0125 x 40 = 3520.5: an exact half goes to the even neighbour.
        QTest::newRow("half to even, down") << 88.0125 << quint32(0xA00F6C);
        // 88.0375 x 40 = 3521.5 goes up to the even 3522, so with the row above it rules out both
        // plain truncation and always rounding halves up.
        QTest::newRow("half to even, up") << 88.0375 << quint32(0xA00F6E);
    }
    void frequencyWord()
    {
        QFETCH(double, mhz);
        QFETCH(quint32, word);
        QCOMPARE(FrequencyWord(mhz), word);
    }

    void sequences_data()
    {
        // Selects the case in the switch of sequences(), so the numbers here and there must stay
        // in step.
        QTest::addColumn<int>("op");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("SetOn(true)") << 0 << QStringList{"out 0x30C 0x00", "out 0x30C 0xC8"};
        QTest::newRow("SetOn(false)") << 1 << QStringList{"out 0x30C 0x00"};
        QTest::newRow("VolumeUp") << 2
                                  << QStringList{"out 0x30C 0x88", "sleep 100", "out 0x30C 0xC8"};
        QTest::newRow("VolumeDown")
            << 3 << QStringList{"out 0x30C 0x48", "sleep 100", "out 0x30C 0xC8"};
        QTest::newRow("tune 88.0") << 4 << tuneLines(0xA00F6C, 0xFF);
        QTest::newRow("tune 101.1") << 5 << tuneLines(0xA01178, 0xFF);
        QTest::newRow("tune 101.124") << 6 << tuneLines(0xA01179, 0xFF);
        QTest::newRow("tune 108.0") << 7 << tuneLines(0xA0128C, 0xFF);
        // The card has no mute of its own: muting switches it off, unmuting on.
        QTest::newRow("SetMuted(true)") << 8 << QStringList{"out 0x30C 0x00"};
        QTest::newRow("SetMuted(false)") << 9 << QStringList{"out 0x30C 0x00", "out 0x30C 0xC8"};
    }
    void sequences()
    {
        QFETCH(int, op);
        QFETCH(QStringList, expected);
        RecordingBus bus;
        platform::BusCardLink link(bus);
        TTuner tuner(link);
        switch (op) {
        case 0:
            tuner.SetOn(true);
            QVERIFY(tuner.On());
            break;
        case 1:
            tuner.SetOn(false);
            QVERIFY(!tuner.On());
            break;
        case 2:
            tuner.VolumeUp();
            break;
        case 3:
            tuner.VolumeDown();
            break;
        case 4:
            tuner.SetFrequency(88.0);
            break;
        case 5:
            tuner.SetFrequency(101.1);
            break;
        case 6:
            tuner.SetFrequency(101.124);
            break;
        case 7:
            tuner.SetFrequency(108.0);
            break;
        case 8:
            tuner.SetOn(true);
            // Drops the writes of SetOn, leaving only what muting a running card sends.
            bus.clear();
            tuner.SetMuted(true);
            QVERIFY(tuner.Muted());
            QVERIFY(!tuner.On());
            break;
        case 9:
            tuner.SetMuted(false);
            QVERIFY(!tuner.Muted());
            QVERIFY(tuner.On());
            break;
        }
        QCOMPARE(bus.lines(), expected);
    }

    void firstWritesOf88()
    {
        RecordingBus bus;
        platform::BusCardLink link(bus);
        TTuner tuner(link);
        tuner.SetFrequency(88.0);
        // The lowest four bits of 0xA00F6C are 1100, so sent from the low end they begin zero,
        // zero, one: these twelve literals check the bit order without relying on wordWrites.
        QCOMPARE(bus.writes().mid(0, 12), (QList<int>{1, 1, 3, 3, 1, 1, 3, 3, 5, 5, 7, 7}));
        QCOMPARE(bus.writes().size(), 100);
        QCOMPARE(bus.writes().last(), 0xE8);
    }

    // Switching on is not skipped when the state already matches: each call sends the whole pair
    // 0x00, 0xC8.
    void setOnWritesEvenWhenAlreadyOn()
    {
        RecordingBus bus;
        platform::BusCardLink link(bus);
        TTuner tuner(link);
        tuner.SetOn(true);
        tuner.SetOn(true);
        QCOMPARE(bus.writes(), (QList<int>{0x00, 0xC8, 0x00, 0xC8}));
    }

    void frequencyKeepsExactValueAndIsSetAfterLatch()
    {
        ObservingBus bus;
        platform::BusCardLink link(bus);
        TTuner tuner(link);
        bus.tuner = &tuner;
        tuner.SetFrequency(101.124);
        // The tuner keeps what it was asked for, not the 101.125 that the card's step makes of it.
        // QCOMPARE's tolerance for doubles is far smaller than that difference.
        QCOMPARE(tuner.frequency(), 101.124);
        // 96 word writes, 0x00 and the latch 0xC8 still see the old value; 0xF8 onwards the new.
        QCOMPARE(bus.freqAtOut.size(), 100);
        for (int i = 0; i < 98; ++i)
            QCOMPARE(bus.freqAtOut[i], 0.0);
        // Index 98 is the 0xF8 write: 0 to 95 are the word, 96 is 0x00 and 97 the latch.
        QCOMPARE(bus.freqAtOut[98], 101.124);
        QCOMPARE(bus.freqAtIn, 101.124);
    }

    // Only 0xFF means no stereo. A single cleared bit, lowest (0xFE) or highest (0x7F), is enough
    // for stereo, so the status is compared as a whole rather than masked.
    void stereoFromStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("stereo");
        QTest::newRow("0xFF nothing") << 0xFF << false;
        QTest::newRow("0x00") << 0x00 << true;
        QTest::newRow("0xFE") << 0xFE << true;
        QTest::newRow("0x7F") << 0x7F << true;
    }
    void stereoFromStatus()
    {
        QFETCH(int, status);
        QFETCH(bool, stereo);
        RecordingBus bus;
        platform::BusCardLink link(bus);
        TTuner tuner(link);
        // Starts from the opposite value, so the test fails if tuning leaves the flag untouched.
        tuner.FStereo = !stereo;
        bus.scriptStatus({quint8(status)});
        QCOMPARE(tuner.TuneAndSense(95.0), stereo);
        QCOMPARE(tuner.FStereo, stereo);
        QCOMPARE(tuner.Stereo(), stereo);
    }

    void portChangeSendsNothingAndRedirectsNextOperation()
    {
        RecordingBus bus;
        platform::BusCardLink link(bus);
        TTuner tuner(link);
        QCOMPARE(tuner.port(), quint16(780));
        tuner.setPort(524);
        QVERIFY(bus.accesses().isEmpty());
        tuner.VolumeUp();
        // Sleeps go to no port, so only reads and writes are checked. 524 is 0x20C, and the
        // default 780 is 0x30C.
        for (const auto& a : bus.accesses())
            if (a.kind != RecordingBus::Access::Kind::Sleep) QCOMPARE(a.port, quint16(524));
        QCOMPARE(bus.lines().first(), QStringLiteral("out 0x20C 0x88"));
    }

    void capabilitiesOfTheCard()
    {
        RecordingBus bus;
        platform::BusCardLink link(bus);
        TTuner tuner(link);
        const TTunerDevice::TCapabilities c = tuner.Capabilities();
        QCOMPARE(c.lowMHz, 88.0);
        QCOMPARE(c.highMHz, 108.0);
        QCOMPARE(c.stepMHz, 0.025);
        QVERIFY(!c.seeks);
        QVERIFY(!c.signalStrength);
        QVERIFY(c.hasAddress);
        QCOMPARE(c.description, QStringLiteral("recording bus"));
        // Asking for the capabilities must not touch the card.
        QVERIFY(bus.accesses().isEmpty());
    }

    void constructionSendsNothing()
    {
        RecordingBus bus;
        platform::BusCardLink link(bus);
        TTuner tuner(link);
        QVERIFY(bus.accesses().isEmpty());
        // The frequency test above relies on this 0.0 as the old value seen before the latch.
        QCOMPARE(tuner.frequency(), 0.0);
        QVERIFY(!tuner.On());
        QVERIFY(!tuner.FStereo);
    }

    // The text has three decimals and is padded on the left to seven characters. Longer text loses
    // its tail: 1234.5 becomes 1234.500 and is cut to 1234.50.
    void frequencyText_data()
    {
        QTest::addColumn<double>("mhz");
        QTest::addColumn<QString>("text");
        QTest::newRow("101.1") << 101.1 << "101.100";
        QTest::newRow("108") << 108.0 << "108.000";
        QTest::newRow("88.7 leading blank") << 88.7 << " 88.700";
        QTest::newRow("rounds") << 95.4996 << " 95.500";
        QTest::newRow("cut to seven") << 1234.5 << "1234.50";
    }
    void frequencyText()
    {
        QFETCH(double, mhz);
        QFETCH(QString, text);
        QCOMPARE(FrequencyText(mhz), text);
    }

    // The number at the start of the text is returned even when something follows it, and the flag
    // tells whether the whole text was used. So "99,5" gives 99.0 with false, and text without a
    // number gives 0.0 with false.
    void frequencyFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("mhz");
        QTest::addColumn<bool>("whole");
        QTest::newRow("plain") << "101.100" << 101.1 << true;
        QTest::newRow("leading blank") << " 88.700" << 88.7 << true;
        QTest::newRow("integer") << "108" << 108.0 << true;
        QTest::newRow("trailing junk") << "99.5 MHz" << 99.5 << false;
        QTest::newRow("letters") << "abc" << 0.0 << false;
        QTest::newRow("empty") << "" << 0.0 << false;
        QTest::newRow("comma is not a separator") << "99,5" << 99.0 << false;
    }
    void frequencyFromText()
    {
        QFETCH(QString, text);
        QFETCH(double, mhz);
        QFETCH(bool, whole);
        // Preset to the wrong answer, so a call that never writes the flag fails.
        bool ok = !whole;
        QCOMPARE(FrequencyFromText(text, &ok), mhz);
        QCOMPARE(ok, whole);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestTuner)
#include "tst_tuner.moc"
