#include "MainFixture.h"
#include "RadioTestSupport.h"

#include "tuner/Tuner.h"

#include <QLineEdit>
#include <QTest>

using namespace radiotest;

class TestKeyboard : public QObject
{
    Q_OBJECT

    // Preset n holds 88 + n MHz, so the frequency tells which preset was recalled.
    static TfrmMain& startWithDistinctPresets(MainFixture& f)
    {
        for (int n = 1; n <= 16; ++n)
            f.store(QStringLiteral("Preset%1").arg(n), FrequencyText(88.0 + n));
        TfrmMain& w = f.start();
        f.bus.clear();
        return w;
    }

private slots:
    void presetNumbers_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("recalled"); // 0: none
        QTest::addColumn<bool>("pending");
        QTest::newRow("7") << "7" << 0 << 7 << false;
        QTest::newRow("1 2") << "12" << 0 << 12 << false;
        QTest::newRow("1 6") << "16" << 0 << 16 << false;
        QTest::newRow("1 0") << "10" << 0 << 10 << false;
        QTest::newRow("1 9 nothing, nothing waiting") << "19" << 2 << 0 << false;
        QTest::newRow("1 7 nothing") << "17" << 0 << 0 << false;
        QTest::newRow("0 5") << "05" << 0 << 5 << false;
        QTest::newRow("0 0 nothing") << "00" << 2 << 0 << false;
        QTest::newRow("lone 1 waits a tick") << "1" << 1 << 0 << true;
        QTest::newRow("lone 1 at the time-out") << "1" << 2 << 1 << false;
        QTest::newRow("lone 0 at the time-out") << "0" << 2 << 1 << false;
        QTest::newRow("other keys do nothing") << "a*/ " << 2 << 0 << false;
    }
    void presetNumbers()
    {
        QFETCH(QString, keys);
        QFETCH(int, ticks);
        QFETCH(int, recalled);
        QFETCH(bool, pending);
        MainFixture f;
        TfrmMain& w = startWithDistinctPresets(f);
        typeText(&w, keys);
        for (int i = 0; i < ticks; ++i)
            w.TimerTimer();
        QCOMPARE(w.Radio.DigitPending, pending);
        if (recalled) {
            QCOMPARE(tunings(f.bus), QStringList{FrequencyText(88.0 + recalled)});
            QCOMPARE(litLamps(w), QList<int>{recalled});
        } else {
            QVERIFY(f.bus.accesses().isEmpty());
            QCOMPARE(litLamps(w), QList<int>{});
        }
    }

    // Time counted before a number was completed by a key brings the next time-out forward.
    void leftoverWaitingTimeCounts()
    {
        MainFixture f;
        TfrmMain& w = startWithDistinctPresets(f);
        typeText(&w, QStringLiteral("1"));
        w.TimerTimer();
        typeText(&w, QStringLiteral("2"));
        QCOMPARE(w.Tuner->frequency(), 100.0);
        typeText(&w, QStringLiteral("1"));
        w.TimerTimer();
        QCOMPARE(w.Tuner->frequency(), 89.0);
        QCOMPARE(litLamps(w), QList<int>{1});
    }

    void volumeKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("pulse");
        QTest::newRow("+") << "+"
                           << "out 0x30C 0x88";
        QTest::newRow("-") << "-"
                           << "out 0x30C 0x48";
    }
    void volumeKeys()
    {
        QFETCH(QString, key);
        QFETCH(QString, pulse);
        MainFixture f;
        TfrmMain& w = startWithDistinctPresets(f);
        typeText(&w, key);
        QCOMPARE(f.bus.lines(), (QStringList{pulse, "sleep 100", "out 0x30C 0xC8"}));
    }

    void aPulseBetweenTwoDigitsKeepsTheFirstWaiting()
    {
        MainFixture f;
        TfrmMain& w = startWithDistinctPresets(f);
        typeText(&w, QStringLiteral("1+"));
        QVERIFY(w.Radio.DigitPending);
        QCOMPARE(writeLines(f.bus), (QStringList{"out 0x30C 0x88", "out 0x30C 0xC8"}));
        typeText(&w, QStringLiteral("2"));
        QCOMPARE(tunings(f.bus), QStringList{"100.000"});
    }

    void muteKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("lower case") << "m";
        QTest::newRow("upper case") << "M";
    }
    void muteKey()
    {
        QFETCH(QString, key);
        MainFixture f;
        TfrmMain& w = startWithDistinctPresets(f);
        typeText(&w, key);
        QCOMPARE(writeLines(f.bus), QStringList{"out 0x30C 0x00"});
        QVERIFY(w.Radio.Muted);
        QVERIFY(muteLabelShown(w));
        typeText(&w, key);
        QVERIFY(!w.Radio.Muted);
        QVERIFY(f.card.powered());
    }

    void powerKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("lower case") << "x";
        QTest::newRow("upper case") << "X";
    }
    void powerKey()
    {
        QFETCH(QString, key);
        MainFixture f;
        TfrmMain& w = startWithDistinctPresets(f);
        typeText(&w, key);
        QCOMPARE(writeLines(f.bus), QStringList{"out 0x30C 0x00"});
        QVERIFY(!f.card.powered());
        // The window closed: its close handling stored the frequency and freed the driver.
        QVERIFY(!w.Tuner);
        QCOMPARE(f.stored("LastFreq"), TValue("101.100"));
    }

    void keysInTheEntryBoxOnlyEditIt()
    {
        MainFixture f;
        TfrmMain& w = startWithDistinctPresets(f);
        w.LEDFreqClick();
        w.Edit1->clear();
        typeText(w.Edit1, QStringLiteral("7+-mx05"));
        QCOMPARE(w.Edit1->text(), QStringLiteral("7+-mx05"));
        QVERIFY(f.bus.accesses().isEmpty());
        QVERIFY(w.Tuner);
        QVERIFY(!w.Radio.Muted);
        QVERIFY(!w.Radio.DigitPending);
        // The same keys typed at the window while the box is open do nothing either.
        typeText(&w, QStringLiteral("7m"));
        QVERIFY(f.bus.accesses().isEmpty());
    }

    void aTimeOutWhileTheBoxIsOpenRecallsNothing()
    {
        MainFixture f;
        TfrmMain& w = startWithDistinctPresets(f);
        typeText(&w, QStringLiteral("1"));
        w.LEDFreqClick();
        w.TimerTimer();
        w.TimerTimer();
        QVERIFY(!w.Radio.DigitPending);
        QVERIFY(f.bus.accesses().isEmpty());
        QVERIFY(!w.Edit1->isHidden());
        // Nothing is left waiting for after the entry either.
        typeEnter(w.Edit1);
        f.bus.clear();
        w.TimerTimer();
        w.TimerTimer();
        QVERIFY(f.bus.accesses().isEmpty());
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
