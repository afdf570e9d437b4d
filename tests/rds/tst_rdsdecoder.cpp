// The decoder fed with groups as a receiver reads them: names and texts shown only whole and
// settled, bad blocks dropped, everything gone at a reset or another station's PI.
#include "rds/RdsCharset.h"
#include "rds/RdsDecoder.h"
#include "rds/RdsGroups.h"

#include <QSet>
#include <QTest>

namespace
{

constexpr quint16 kPi = 0xD123;

QByteArray name8(const QString& name)
{
    QByteArray b = rds::bytesOf(name);
    return b + QByteArray(8 - b.size(), ' ');
}

// The name's groups, in the order of the segment numbers given.
QByteArray nameGroups(const QString& name, const QList<int>& segments, quint16 pi = kPi)
{
    QByteArray out;
    for (int s : segments)
        out += rds::nameGroup(pi, name8(name), s);
    return out;
}

QByteArray textGroups(const QByteArray& text, bool ab, quint16 pi = kPi)
{
    QByteArray out;
    const int segments = int((text.size() + 3) / 4);
    for (int s = 0; s < segments; ++s)
        out += rds::textGroup(pi, text, s, ab);
    return out;
}

// Every name the decoder showed, record by record.
QSet<QString> namesShownWhileFed(rds::Decoder& d, const QByteArray& records)
{
    QSet<QString> seen;
    for (qsizetype i = 0; i < records.size(); i += 3) {
        d.add(records.mid(i, 3));
        seen.insert(d.shown().name);
    }
    return seen;
}

} // namespace

class TestRdsDecoder : public QObject
{
    Q_OBJECT
private slots:
    void nameFromItsFourSegments_data()
    {
        QTest::addColumn<QList<int>>("segments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("in order, twice") << QList<int>{0, 1, 2, 3, 0, 1, 2, 3} << "RADIO 7";
        QTest::newRow("out of order, twice") << QList<int>{3, 1, 0, 2, 2, 0, 3, 1} << "RADIO 7";
        QTest::newRow("once only: not yet") << QList<int>{0, 1, 2, 3} << "";
        QTest::newRow("one segment never comes") << QList<int>{0, 1, 2, 0, 1, 2, 0, 1, 2} << "";
        QTest::newRow("three rounds")
            << QList<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3} << "RADIO 7";
    }
    void nameFromItsFourSegments()
    {
        QFETCH(QList<int>, segments);
        QFETCH(QString, expected);
        rds::Decoder d;
        d.add(nameGroups(QStringLiteral(" RADIO 7"), segments));
        // Blanks around the name are padding, not part of it.
        QCOMPARE(d.shown().name, expected);
    }

    void scrollingNameNeverShowsAMixture_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("switchAfter"); // segments of the first name's last round sent
        QTest::newRow("at a round's end") << "RADIO 1"
                                          << "THE HITS" << 4;
        QTest::newRow("after one segment") << "RADIO 1"
                                           << "THE HITS" << 1;
        QTest::newRow("after two segments") << "ABCDEFGH"
                                            << "IJKLMNOP" << 2;
        QTest::newRow("after three segments") << "ABCDEFGH"
                                              << "IJKLMNOP" << 3;
        QTest::newRow("names sharing their start") << "SWR3 POP"
                                                   << "SWR3 NEWS" << 2;
    }
    void scrollingNameNeverShowsAMixture()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, switchAfter);
        const QList<int> round{0, 1, 2, 3};
        QByteArray records;
        // The station changes name a few times, each shown for three rounds.
        for (int change = 0; change < 4; ++change) {
            const QString& now = change % 2 ? second : first;
            records += nameGroups(now, round + round);
            records += nameGroups(now, round.mid(0, switchAfter));
        }
        rds::Decoder d;
        const QSet<QString> seen = namesShownWhileFed(d, records);
        const QString a = first.trimmed().left(8), b = second.left(8).trimmed();
        QCOMPARE(seen, (QSet<QString>{QString(), a, b}));
    }

    void radioTextEndsAtCarriageReturn()
    {
        rds::Decoder d;
        const QByteArray text = QByteArrayLiteral("Traffic news\rtrailing junk after the end");
        d.add(textGroups(text, false));
        // Complete once is not settled yet.
        QCOMPARE(d.shown().text, QString());
        d.add(textGroups(text, false));
        QCOMPARE(d.shown().text, QStringLiteral("Traffic news"));
    }

    void radioTextOfAllSixtyFourCharacters()
    {
        const QByteArray text(64, 'x');
        rds::Decoder d;
        d.add(textGroups(text, false) + textGroups(text, false));
        QCOMPARE(d.shown().text, QString(64, QLatin1Char('x')));
    }

    void radioTextABFlagStartsANewText()
    {
        rds::Decoder d;
        const QByteArray old = QByteArrayLiteral("Now: the old song\r");
        const QByteArray next = QByteArrayLiteral("Next: the new song\r");
        d.add(textGroups(old, false) + textGroups(old, false));
        QCOMPARE(d.shown().text, QStringLiteral("Now: the old song"));
        // The flag turns with the first segment of the new text: the old one goes at once.
        d.add(rds::textGroup(kPi, next, 0, true));
        QCOMPARE(d.shown().text, QString());
        d.add(textGroups(next, true).mid(12 * 1));
        d.add(textGroups(next, true));
        QCOMPARE(d.shown().text, QStringLiteral("Next: the new song"));
        // And back: a third text behind the flag's first value.
        d.add(textGroups(old, false));
        QCOMPARE(d.shown().text, QString());
    }

    void radioTextWithASegmentMissingIsNotShown()
    {
        const QByteArray text = QByteArrayLiteral("ABCDEFGHIJKL\r");
        QByteArray withoutSecond;
        for (int round = 0; round < 3; ++round)
            for (int s : {0, 2, 3})
                withoutSecond += rds::textGroup(kPi, text, s, false);
        rds::Decoder d;
        d.add(withoutSecond);
        QCOMPARE(d.shown().text, QString());
    }

    void badBlocksAreDropped_data()
    {
        QTest::addColumn<quint8>("flags");
        QTest::addColumn<quint8>("block");
        QTest::addColumn<bool>("garbageShows");
        QTest::newRow("uncorrectable") << rds::kBlockError << quint8(rds::BlockD) << false;
        QTest::newRow("invalid block number") << quint8(0) << quint8(7) << false;
        // A corrected block is good data.
        QTest::newRow("corrected") << rds::kBlockCorrected << quint8(rds::BlockD) << true;
    }
    void badBlocksAreDropped()
    {
        QFETCH(quint8, flags);
        QFETCH(quint8, block);
        QFETCH(bool, garbageShows);
        QByteArray records = nameGroups(QStringLiteral("GOODNAME"), {0, 1, 2, 3, 0, 1, 2, 3});
        // Two rounds whose segment 1 has its characters block replaced by "ZZ" and marked.
        for (int round = 0; round < 2; ++round) {
            for (int s = 0; s < 4; ++s) {
                QByteArray g = rds::nameGroup(kPi, name8(QStringLiteral("GOODNAME")), s);
                if (s == 1) {
                    g[9] = 'Z';
                    g[10] = 'Z';
                    g[11] = char(block | flags);
                }
                records += g;
            }
        }
        rds::Decoder d;
        const QSet<QString> seen = namesShownWhileFed(d, records);
        QCOMPARE(seen.contains(QStringLiteral("GOZZNAME")), garbageShows);
        if (!garbageShows) QCOMPARE(d.shown().name, QStringLiteral("GOODNAME"));
    }

    void charactersAboveTheAsciiRowAreMapped()
    {
        // "MÜNCHEN" and "Café" in the table's own bytes: 0xD9 is Ü, 0x82 é.
        QByteArray name("M\xD9NCHEN ", 8);
        QByteArray records;
        for (int round = 0; round < 2; ++round)
            for (int s = 0; s < 4; ++s)
                records += rds::nameGroup(kPi, name, s);
        const QByteArray text("Caf\x82 \x80 la carte\r");
        records += textGroups(text, false) + textGroups(text, false);
        rds::Decoder d;
        d.add(records);
        QCOMPARE(d.shown().name, QStringLiteral("MÜNCHEN"));
        QCOMPARE(d.shown().text, QStringLiteral("Café á la carte"));
    }

    void anotherStationsPiClears()
    {
        rds::Decoder d;
        const QList<int> two{0, 1, 2, 3, 0, 1, 2, 3};
        d.add(nameGroups(QStringLiteral("FIRST"), two) + textGroups("first text\r", false) +
              textGroups("first text\r", false));
        QCOMPARE(d.shown(), (rds::StationText{QStringLiteral("FIRST"), "first text"}));
        QCOMPARE(d.pi(), std::optional<quint16>(kPi));
        // One group of another PI may be a misread block: it changes nothing.
        d.add(nameGroups(QStringLiteral("SECOND"), {0}, 0xD999));
        d.add(nameGroups(QStringLiteral("FIRST"), {1}));
        QCOMPARE(d.shown().name, QStringLiteral("FIRST"));
        // Two in a row: another station, and nothing of the first is left.
        QVERIFY(d.add(nameGroups(QStringLiteral("SECOND"), {0, 1}, 0xD999)));
        QCOMPARE(d.shown(), rds::StationText{});
        QCOMPARE(d.pi(), std::optional<quint16>(0xD999));
        d.add(nameGroups(QStringLiteral("SECOND"), two, 0xD999));
        QCOMPARE(d.shown().name, QStringLiteral("SECOND"));
    }

    void resetForgetsEverything()
    {
        rds::Decoder d;
        d.add(rds::stationRound(kPi, QStringLiteral("NAME"), QStringLiteral("text")) +
              rds::stationRound(kPi, QStringLiteral("NAME"), QStringLiteral("text")));
        QCOMPARE(d.shown(), (rds::StationText{QStringLiteral("NAME"), QStringLiteral("text")}));
        d.reset();
        QCOMPARE(d.shown(), rds::StationText{});
        QCOMPARE(d.pi(), std::nullopt);
        // Half a name before the reset does not complete one after it.
        d.add(nameGroups(QStringLiteral("OLDNAME"), {0, 1, 2, 3, 0, 1}));
        d.reset();
        d.add(nameGroups(QStringLiteral("OLDNAME"), {2, 3}));
        QCOMPARE(d.shown().name, QString());
    }

    void recordsSplitAcrossReads()
    {
        const QByteArray all = rds::stationRound(kPi, QStringLiteral("SPLIT"), QString()) +
                               rds::stationRound(kPi, QStringLiteral("SPLIT"), QString());
        rds::Decoder d;
        bool changed = false;
        // Reads of five bytes: every record but the first is cut somewhere.
        for (qsizetype i = 0; i < all.size(); i += 5)
            changed |= d.add(all.mid(i, 5));
        QVERIFY(changed);
        QCOMPARE(d.shown().name, QStringLiteral("SPLIT"));
    }
};

QTEST_GUILESS_MAIN(TestRdsDecoder)
#include "tst_rdsdecoder.moc"
