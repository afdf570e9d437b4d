/*
 * Feeds typed digits and 500 ms ticks to a TDigitEntry and checks which preset each key completes,
 * whether a digit is left waiting and how much waiting time stays counted. Every test starts with
 * a fresh object, because pending state and DigitWait carry over from one call to the next. The
 * table-driven test uses keys alone; the others mix EnterDigit with CountTick, whose true answer
 * marks the time-out.
 */
#include "radio/DigitEntry.h"

#include <QTest>

class TestDigitEntry : public QObject
{
    Q_OBJECT
private slots:
    // Each key's answer: the preset it completes (0 for none).
    void keys_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QList<int>>("recalled");
        QTest::addColumn<bool>("pending");
        QTest::newRow("7 at once") << "7" << QList<int>{7} << false;
        QTest::newRow("2 at once") << "2" << QList<int>{2} << false;
        QTest::newRow("1 waits") << "1" << QList<int>{0} << true;
        QTest::newRow("0 waits") << "0" << QList<int>{0} << true;
        // One entry per key: the 0 says that the 1 recalled nothing by itself, then the 2
        // completes 12.
        QTest::newRow("1 2 is 12") << "12" << QList<int>{0, 12} << false;
        QTest::newRow("1 6 is 16") << "16" << QList<int>{0, 16} << false;
        QTest::newRow("1 0 is 10") << "10" << QList<int>{0, 10} << false;
        QTest::newRow("1 7 is nothing") << "17" << QList<int>{0, 0} << false;
        QTest::newRow("1 9 is nothing, nothing left") << "19" << QList<int>{0, 0} << false;
        QTest::newRow("0 5 is 5") << "05" << QList<int>{0, 5} << false;
        QTest::newRow("0 1 is 1") << "01" << QList<int>{0, 1} << false;
        QTest::newRow("0 0 is nothing") << "00" << QList<int>{0, 0} << false;
        QTest::newRow("9 then 1 2") << "912" << QList<int>{9, 0, 12} << false;
        QTest::newRow("1 2 then 3") << "123" << QList<int>{0, 12, 3} << false;
        // The 9 uses up the failed pair 19, so the last 1 begins a new number and is left pending.
        QTest::newRow("1 9 then 1 waits again") << "191" << QList<int>{0, 0, 0} << true;
    }
    void keys()
    {
        QFETCH(QString, keys);
        QFETCH(QList<int>, recalled);
        QFETCH(bool, pending);
        TDigitEntry e;
        QList<int> got;
        for (QChar k : keys)
            got << e.EnterDigit(k);
        QCOMPARE(got, recalled);
        QCOMPARE(e.DigitPending, pending);
        if (!pending) {
            // Between numbers both digits hold "0".
            QCOMPARE(e.FirstDigit, QLatin1Char('0'));
            QCOMPARE(e.SecondDigit, QLatin1Char('0'));
        }
    }

    void timeOutFallsAtTheSecondPendingTick()
    {
        TDigitEntry e;
        QCOMPARE(e.EnterDigit(QLatin1Char('1')), 0);
        // The wait stands at 500 after this tick and the digit stays; the next tick brings it to
        // 1000, which answers true and clears both.
        QVERIFY(!e.CountTick(500));
        QCOMPARE(e.DigitWait, 500);
        QVERIFY(e.CountTick(500));
        QVERIFY(!e.DigitPending);
        QCOMPARE(e.DigitWait, 0);
        // What the caller types in answer recalls preset 1.
        QCOMPARE(e.EnterDigit(QLatin1Char('0')), 0);
        QCOMPARE(e.EnterDigit(QLatin1Char('1')), 1);
        QVERIFY(!e.CountTick(500));
    }

    void nothingPendingCountsNothing()
    {
        TDigitEntry e;
        // Five ticks make 2500 ms, well past the time-out if idle time were counted.
        for (int i = 0; i < 5; ++i)
            QVERIFY(!e.CountTick(500));
        QCOMPARE(e.DigitWait, 0);
        QCOMPARE(e.EnterDigit(QLatin1Char('5')), 5);
        QVERIFY(!e.CountTick(500));
        QCOMPARE(e.DigitWait, 0);
    }

    // Time left over from a number completed by a key counts towards the next time-out.
    void leftoverWaitShortensTheNextTimeOut()
    {
        TDigitEntry e;
        e.EnterDigit(QLatin1Char('1'));
        QVERIFY(!e.CountTick(500));
        QCOMPARE(e.EnterDigit(QLatin1Char('2')), 12);
        QCOMPARE(e.DigitWait, 500);
        QVERIFY(!e.CountTick(500)); // nothing pending: not counted
        e.EnterDigit(QLatin1Char('0'));
        // The 500 ms kept from the first 1 plus this tick make 1000, so the 0 times out after one
        // tick instead of two.
        QVERIFY(e.CountTick(500));
    }
};

QTEST_GUILESS_MAIN(TestDigitEntry)
#include "tst_digitentry.moc"
