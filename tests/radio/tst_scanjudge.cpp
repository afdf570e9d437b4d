/*
 * Checks the two decisions of a scan as functions of two flags and of whether a station is sensed.
 * ScanRowFor chooses what a tick does: rest, mark the station as found, or step. After a step
 * ScanJudge updates the flags it is given and tells whether the scan ends. The last test chains
 * both, handing what one step sensed to the next choice.
 */
#include "radio/ScanJudge.h"

#include <QTest>

// Lets the enum travel through the test tables, which hold their values as QVariant. It has to
// stand before the first use as a column type.
Q_DECLARE_METATYPE(TScanRow)

class TestScanJudge : public QObject
{
    Q_OBJECT
private slots:
    // The rows are tried in order; the first that matches acts.
    void rows_data()
    {
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("stereo");
        QTest::addColumn<TScanRow>("row");
        QTest::newRow("found, station: rest") << true << true << true << TScanRow::Rest;
        QTest::newRow("found without leaving, station: rest")
            << true << false << true << TScanRow::Rest;
        QTest::newRow("left, station appeared: mark")
            << false << true << true << TScanRow::MarkFound;
        // A station sensed before any empty frequency still counts as the one the scan started
        // from, so the scan moves on.
        QTest::newRow("not left, station: step") << false << false << true << TScanRow::Step;
        QTest::newRow("found, no station: step") << true << true << false << TScanRow::Step;
        QTest::newRow("left, no station: step") << false << true << false << TScanRow::Step;
        QTest::newRow("fresh, no station: step") << false << false << false << TScanRow::Step;
    }
    void rows()
    {
        QFETCH(bool, found);
        QFETCH(bool, left);
        QFETCH(bool, stereo);
        QFETCH(TScanRow, row);
        // The flags are filled in the order left, found, while the table's columns run found,
        // left. Both are bool, so a swap would compile without a word.
        const TScanFlags flags{left, found};
        QCOMPARE(ScanRowFor(flags, stereo), row);
    }

    void judge_data()
    {
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("stereo");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("leftAfter");
        QTest::addColumn<bool>("foundAfter");
        QTest::newRow("station after leaving: ends") << true << true << true << true << true;
        QTest::newRow("station not yet left: goes on") << false << true << false << false << false;
        // An empty frequency is what sets the left flag; a station sets the found flag only once
        // left is already set.
        QTest::newRow("no station: left") << false << false << false << true << false;
        QTest::newRow("no station again") << true << false << false << true << false;
    }
    void judge()
    {
        QFETCH(bool, left);
        QFETCH(bool, stereo);
        QFETCH(bool, ends);
        QFETCH(bool, leftAfter);
        QFETCH(bool, foundAfter);
        TScanFlags flags{left, false};
        QCOMPARE(ScanJudge(flags, stereo), ends);
        QCOMPARE(flags.ScanLeftStation, leftAfter);
        QCOMPARE(flags.ScanFound, foundAfter);
    }

    // The judge's sequence from a station: its neighbourhood, an empty step, the next station.
    void aScanFromAStationEndsOnTheNextOne()
    {
        TScanFlags flags;
        const QList<bool> sensed = {true, true, false, false, true};
        QList<bool> ends;
        bool last = true; // started on a station
        for (bool s : sensed) {
            // On a station with fresh flags the row is still Step, so the scan can get away from
            // its start. The third sensed value, the first false one, sets the left flag, and the
            // fifth then ends the scan.
            QCOMPARE(ScanRowFor(flags, last), TScanRow::Step);
            ends << ScanJudge(flags, s);
            last = s;
        }
        QCOMPARE(ends, (QList<bool>{false, false, false, false, true}));
        QVERIFY(flags.ScanFound);
    }
};

QTEST_GUILESS_MAIN(TestScanJudge)
#include "tst_scanjudge.moc"
