// The card protocol's one table: every operation's steps, how they are carried out, and the
// helper's wire ops for them (the program and the helper must mean the same operation).
#include "porthelper/protocol/CardProtocol.h"
#include "porthelper/protocol/HelperProtocol.h"

#include <QStringList>
#include <QTest>

using wdport::CardOperation;
using wdport::CardStep;
using Kind = CardOperation::Kind;

// QTest::addColumn and QFETCH carry values by their Qt metatype, which a type from outside Qt has
// to declare.
Q_DECLARE_METATYPE(CardOperation)
Q_DECLARE_METATYPE(wdport::Op)

namespace
{

// Turns a step into text, so that a failed QCOMPARE prints readable steps. RecordingAccess writes
// the same words, which lets a run be compared with the table; a change of wording has to be made
// in both.
QString textOf(const CardStep& s)
{
    switch (s.kind) {
    case CardStep::Kind::Out:
        return QStringLiteral("out %1").arg(s.value);
    case CardStep::Kind::In:
        return QStringLiteral("in");
    case CardStep::Kind::Sleep:
        return QStringLiteral("sleep %1").arg(s.ms);
    case CardStep::Kind::Latched:
        return QStringLiteral("latched");
    }
    return QString();
}

QStringList textOf(const std::vector<CardStep>& steps)
{
    QStringList out;
    for (const CardStep& s : steps)
        out << textOf(s);
    return out;
}

// A word's 24 bits as the card takes them, least significant first: data on bit 2, the clock on
// bit 1 low twice then high twice, bit 0 held at 1.
QStringList wordSteps(quint32 word)
{
    // A 0 bit writes 1, 1, 3, 3: bit 0 alone, then with the clock's 2 added. A 1 bit adds the
    // data's 4 to each, giving 5, 5, 7, 7.
    static const QStringList zero{"out 1", "out 1", "out 3", "out 3"};
    static const QStringList one{"out 5", "out 5", "out 7", "out 7"};
    QStringList out;
    for (int bit = 0; bit < 24; ++bit)
        out += (word >> bit) & 1u ? one : zero;
    return out;
}

// After the word: latch (0x00, 100 ms, 0xC8), then the status read between 0xF8 and 0xE8.
const QStringList kTuneTail{"out 0",     "sleep 100", "out 200",   "latched", "out 248",
                            "sleep 150", "in",        "sleep 150", "out 232"};

// Records what an operation asks of its access; reads answer status.
class RecordingAccess final : public wdport::CardAccess
{
public:
    // The status is fixed for the whole run, so each read gives the same answer.
    explicit RecordingAccess(std::uint8_t status) : m_status(status) {}
    QStringList done;
    void out(std::uint8_t value) override { done << QStringLiteral("out %1").arg(value); }
    std::uint8_t in() override
    {
        done << QStringLiteral("in");
        return m_status;
    }
    void sleep(int ms) override { done << QStringLiteral("sleep %1").arg(ms); }
    // Recorded although it is no access to the port, so that its place right after the latching
    // write is checked too.
    void latched() override { done << QStringLiteral("latched"); }

private:
    std::uint8_t m_status;
};

} // namespace

class TestCardProtocol : public QObject
{
    Q_OBJECT
private slots:
    // The expected steps are written out here or built by wordSteps, not taken from cardSteps, so
    // a change in the table shows as a difference.
    void steps_data()
    {
        QTest::addColumn<CardOperation>("operation");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("power off") << CardOperation{Kind::PowerOff} << QStringList{"out 0"};
        QTest::newRow("power on") << CardOperation{Kind::PowerOn}
                                  << QStringList{"out 0", "out 200"};
        // Volume up writes 200 with bit 6 cleared (136), volume down 200 with bit 7 cleared (72);
        // after 100 ms both write 200 again, the value power on ends with.
        QTest::newRow("volume up")
            << CardOperation{Kind::VolumeUp} << QStringList{"out 136", "sleep 100", "out 200"};
        QTest::newRow("volume down")
            << CardOperation{Kind::VolumeDown} << QStringList{"out 72", "sleep 100", "out 200"};
        QTest::newRow("tune word 0") << CardOperation::tune(0) << wordSteps(0) + kTuneTail;
        QTest::newRow("tune all ones")
            << CardOperation::tune(0xFFFFFF) << wordSteps(0xFFFFFF) + kTuneTail;
        QTest::newRow("tune 88.0")
            << CardOperation::tune(0xA00F6C) << wordSteps(0xA00F6C) + kTuneTail;
        // The words rise by one for each 0.025 MHz: 0xA01178 - 0xA00F6C is 524, and 524 * 0.025 is
        // the 13.1 MHz between 88.0 and 101.1.
        QTest::newRow("tune 101.1")
            << CardOperation::tune(0xA01178) << wordSteps(0xA01178) + kTuneTail;
    }
    void steps()
    {
        QFETCH(CardOperation, operation);
        QFETCH(QStringList, steps);
        QCOMPARE(textOf(wdport::cardSteps(operation)), steps);
    }

    void tuning88StartsWithItsLowBits()
    {
        // 0xA00F6C ends in binary 100: bits 0 and 1 are 0, bit 2 is 1.
        const QStringList s = textOf(wdport::cardSteps(CardOperation::tune(0xA00F6C)));
        // Spelled out by hand, so that a wrong bit order in wordSteps cannot hide the same mistake
        // in the table. Sent from the top, the word would start with "out 5", as its bit 23 is 1.
        QCOMPARE(s.mid(0, 12), (QStringList{"out 1", "out 1", "out 3", "out 3", "out 1", "out 1",
                                            "out 3", "out 3", "out 5", "out 5", "out 7", "out 7"}));
    }

    void tuningIsAHundredWritesOneReadThreeSleeps_data()
    {
        QTest::addColumn<quint32>("word");
        QTest::newRow("88.0") << quint32(0xA00F6C);
        QTest::newRow("108.0") << quint32(0xA0128C);
        QTest::newRow("zero") << quint32(0);
    }
    // The counts must not depend on the word, since a 0 bit and a 1 bit take four writes each;
    // hence a row with no bit set beside two real frequencies.
    void tuningIsAHundredWritesOneReadThreeSleeps()
    {
        QFETCH(quint32, word);
        int writes = 0, reads = 0, sleeps = 0, sleptMs = 0;
        for (const CardStep& s : wdport::cardSteps(CardOperation::tune(word))) {
            writes += s.kind == CardStep::Kind::Out;
            reads += s.kind == CardStep::Kind::In;
            sleeps += s.kind == CardStep::Kind::Sleep;
            // Added for every kind of step, so the total also requires that steps other than
            // sleeps carry no time.
            sleptMs += s.ms;
        }
        // 24 bits of four writes make 96, and the tail adds 0, 200, 248 and 232. The sleeps are
        // 100 + 150 + 150 = 400 ms.
        QCOMPARE(writes, 100);
        QCOMPARE(reads, 1);
        QCOMPARE(sleeps, 3);
        QCOMPARE(sleptMs, 400);
        // The helper's reply lists every access of the longest operation.
        QCOMPARE(writes + reads + sleeps, wdport::kMaxSteps);
    }

    void running_data()
    {
        QTest::addColumn<CardOperation>("operation");
        QTest::addColumn<int>("status");   // what the card answers
        QTest::addColumn<int>("returned"); // what the operation gives back
        QTest::newRow("tune, station") << CardOperation::tune(0xA01178) << 0xFD << 0xFD;
        QTest::newRow("tune, nothing") << CardOperation::tune(0xA01178) << 0xFF << 0xFF;
        // A status of 0 has to come back as it is, not be taken for a missing answer.
        QTest::newRow("tune, zero status") << CardOperation::tune(0xA01178) << 0x00 << 0x00;
        // An operation without a read returns 0xFF. The card's answer is set to something else in
        // these two rows, so a value that came from a read would be noticed.
        QTest::newRow("power on reads nothing") << CardOperation{Kind::PowerOn} << 0x00 << 0xFF;
        QTest::newRow("volume up reads nothing") << CardOperation{Kind::VolumeUp} << 0xFD << 0xFF;
    }
    void running()
    {
        QFETCH(CardOperation, operation);
        QFETCH(int, status);
        QFETCH(int, returned);
        RecordingAccess access{std::uint8_t(status)};
        QCOMPARE(int(wdport::runCardOperation(operation, access)), returned);
        // Carrying out must follow the table step for step: nothing skipped, repeated or moved.
        QCOMPARE(access.done, textOf(wdport::cardSteps(operation)));
    }

    void wireOps_data()
    {
        QTest::addColumn<CardOperation>("operation");
        QTest::addColumn<wdport::Op>("op");
        QTest::newRow("power off") << CardOperation{Kind::PowerOff} << wdport::Op::PowerOff;
        QTest::newRow("power on") << CardOperation{Kind::PowerOn} << wdport::Op::PowerOn;
        QTest::newRow("volume up") << CardOperation{Kind::VolumeUp} << wdport::Op::VolumeUp;
        QTest::newRow("volume down") << CardOperation{Kind::VolumeDown} << wdport::Op::VolumeDown;
        // The word differs from those in the other tests and is odd, so a lost lowest bit would
        // show.
        QTest::newRow("tune") << CardOperation::tune(0xA01179) << wdport::Op::Tune;
    }
    void wireOps()
    {
        QFETCH(CardOperation, operation);
        QFETCH(wdport::Op, op);
        QCOMPARE(wdport::opOf(operation.kind), op);
        // Magic, version and serial stay zero: operationOf is asked for its answer from op and
        // word alone. With opOf above, this checks the mapping in both directions, as the program
        // and the helper each use one.
        wdport::Request request{};
        request.op = std::uint8_t(op);
        request.word = operation.word;
        QVERIFY(wdport::operationOf(request) == operation);
    }
};

QTEST_GUILESS_MAIN(TestCardProtocol)
#include "tst_cardprotocol.moc"
