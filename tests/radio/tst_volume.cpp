/*
 * Checks mute, volume, card address and the power button by the bytes written to the card's port
 * and by what the window shows. The fixture's card follows those writes, so its power and volume
 * can be compared with the window's own mute state. The two can differ: a volume pulse powers the
 * card while the window still counts as muted. The bus is cleared before an action whose traffic
 * is compared, because start-up writes to it too.
 */
#include "MainFixture.h"
#include "RadioTestSupport.h"

#include "controls/MenuItem.h"
#include "controls/SpeedButton.h"
#include "tuner/Tuner.h"

#include <QTest>

using namespace radiotest;

class TestVolume : public QObject
{
    Q_OBJECT
private slots:
    void muteTwice()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        f.bus.clear();
        w.btnMute->Click();
        // Muting is a single write that takes the card's power away.
        QCOMPARE(writeLines(f.bus), QStringList{"out 0x30C 0x00"});
        QVERIFY(w.Radio.Muted);
        QVERIFY(muteLabelShown(w));
        QVERIFY(!f.card.powered());
        f.bus.clear();
        w.btnMute->Click();
        // Switched on again; the frequency is not sent again.
        QCOMPARE(writeLines(f.bus), (QStringList{"out 0x30C 0x00", "out 0x30C 0xC8"}));
        QVERIFY(!w.Radio.Muted);
        QVERIFY(!muteLabelShown(w));
        QVERIFY(f.card.powered());
    }

    void aTuningUnmutesAndTheNextPressMutesAgain()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        w.btnMuteClick();
        w.btnTuneUpClick();
        QVERIFY(!w.Radio.Muted);
        QVERIFY(!muteLabelShown(w));
        // If the tuning had left the mute state set, the next press would unmute and write two
        // bytes instead of one.
        f.bus.clear();
        w.btnMuteClick();
        QCOMPARE(writeLines(f.bus), QStringList{"out 0x30C 0x00"});
        QVERIFY(muteLabelShown(w));
    }

    void volumePulses_data()
    {
        QTest::addColumn<int>("arrow"); // TUDBtnType
        QTest::addColumn<bool>("muted");
        QTest::addColumn<QString>("pulse");
        QTest::addColumn<int>("volume");
        // The card starts at volume 8, so one pulse gives 9 or 7.
        QTest::newRow("up") << int(TUDBtnType::btNext) << false << "out 0x30C 0x88" << 9;
        QTest::newRow("down") << int(TUDBtnType::btPrev) << false << "out 0x30C 0x48" << 7;
        QTest::newRow("up while muted") << int(TUDBtnType::btNext) << true << "out 0x30C 0x88" << 9;
        QTest::newRow("down while muted")
            << int(TUDBtnType::btPrev) << true << "out 0x30C 0x48" << 7;
    }
    void volumePulses()
    {
        QFETCH(int, arrow);
        QFETCH(bool, muted);
        QFETCH(QString, pulse);
        QFETCH(int, volume);
        MainFixture f;
        TfrmMain& w = f.start();
        if (muted) w.btnMuteClick();
        f.bus.clear();
        w.btnVolume->ClickButton(TUDBtnType(arrow));
        // The pause is recorded between the two writes, so this checks the pulse's length as well
        // as its order: start, 100 of sleep, then the power byte that ends it.
        QCOMPARE(f.bus.lines(), (QStringList{pulse, "sleep 100", "out 0x30C 0xC8"}));
        QCOMPARE(f.card.volume(), volume);
        // A pulse leaves the card powered, but the mute state is the button's alone.
        QCOMPARE(w.Radio.Muted, muted);
        QCOMPARE(muteLabelShown(w), muted);
    }

    void volumeArrowsNeverRunOut()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        for (int i = 0; i < 4; ++i)
            w.btnVolume->ClickButton(TUDBtnType::btNext);
        // 8 + 4 gives 12, and the six steps down below give 6.
        QCOMPARE(f.card.volume(), 12);
        for (int i = 0; i < 6; ++i)
            w.btnVolume->ClickButton(TUDBtnType::btPrev);
        QCOMPARE(f.card.volume(), 6);
    }

    void cardAddress_data()
    {
        QTest::addColumn<QString>("startAddr");
        QTest::addColumn<bool>("choose20C");
        QTest::addColumn<QStringList>("bytes");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("port");
        // The setting is decimal: 780 is 0x30C and 524 is 0x20C. The old port is switched off
        // before the new one is touched, then the new one is switched off and on.
        QTest::newRow("30C to 20C")
            << "780" << true << QStringList{"out 0x30C 0x00", "out 0x20C 0x00", "out 0x20C 0xC8"}
            << "524"
            << "0x20C";
        QTest::newRow("20C to 30C")
            << "524" << false << QStringList{"out 0x20C 0x00", "out 0x30C 0x00", "out 0x30C 0xC8"}
            << "780"
            << "0x30C";
        QTest::newRow("30C again runs the same steps")
            << "780" << false << QStringList{"out 0x30C 0x00", "out 0x30C 0x00", "out 0x30C 0xC8"}
            << "780"
            << "0x30C";
    }
    void cardAddress()
    {
        QFETCH(QString, startAddr);
        QFETCH(bool, choose20C);
        QFETCH(QStringList, bytes);
        QFETCH(QString, stored);
        QFETCH(QString, port);
        MainFixture f;
        f.store("Addr", startAddr);
        TfrmMain& w = f.start();
        f.bus.clear();
        (choose20C ? w.mnuCardAddress20C : w.mnuCardAddress30C)->Click();
        QCOMPARE(f.bus.lines(), bytes);
        QCOMPARE(w.mnuCardAddress20C->Checked(), choose20C);
        QCOMPARE(w.mnuCardAddress30C->Checked(), !choose20C);
        // Stored at once, as decimal text.
        QCOMPARE(f.stored("Addr"), TValue(stored));

        // Every later access goes to the new port, the volume pulses included.
        f.bus.clear();
        w.btnVolUpClick();
        w.btnVolDownClick();
        w.btnTuneUpClick();
        w.btnMuteClick();
        // Makes sure the loop below has plenty to check; with an empty list it would pass without
        // comparing anything.
        QVERIFY(f.bus.accesses().size() > 100);
        for (const auto& a : f.bus.accesses())
            if (a.kind != platform::RecordingBus::Access::Kind::Sleep)
                QCOMPARE(platform::portText(a.port), port);
    }

    void changingTheAddressWhileMutedKeepsTheLabel()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        w.btnMuteClick();
        w.mnuCardAddress20CClick();
        QVERIFY(w.Radio.Muted);
        QVERIFY(muteLabelShown(w));
        // One press must unmute here, which shows that the change of address kept the mute state
        // and not just the label.
        w.btnMuteClick();
        QVERIFY(!w.Radio.Muted);
        QVERIFY(!muteLabelShown(w));
    }

    void powerButtonSwitchesOffAndCloses()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        f.bus.clear();
        w.btnOff->Click();
        QCOMPARE(writeLines(f.bus), QStringList{"out 0x30C 0x00"});
        QVERIFY(!f.card.powered());
        // The tuner is gone once the window has closed, so what is left to check is read from the
        // fixture.
        QVERIFY(!w.Tuner);
        // Closing stores the current frequency.
        QCOMPARE(f.stored("LastFreq"), TValue("101.100"));
    }
};

QTEST_MAIN(TestVolume)
#include "tst_volume.moc"
