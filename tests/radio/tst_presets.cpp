/*
 * Drives the main window's preset buttons with mouse and key events as well as direct handler
 * calls, and checks what reaches the card, the settings, the hints and the lamps. A press opens a
 * hold, and the tests then call the timer by hand: the second tick stores the shown frequency,
 * while a release before it recalls the stored one. Each test builds its own MainFixture, so
 * nothing carries over between them. Settings must be stored before start(), and the recorded bus
 * is cleared before the step whose tunings are compared.
 */
#include "MainFixture.h"
#include "RadioTestSupport.h"

#include "controls/LCD_Lab.h"
#include "controls/Stereo.h"
#include "tuner/Tuner.h"

#include <QTest>

using namespace radiotest;

class TestPresets : public QObject
{
    Q_OBJECT

    static void storeDistinctPresets(MainFixture& f)
    {
        // Preset n gets 88 + n MHz, from " 89.000" for 1 to "104.000" for 16, so a tuned frequency
        // tells which preset was recalled. Call it before start().
        for (int n = 1; n <= 16; ++n)
            f.store(QStringLiteral("Preset%1").arg(n), FrequencyText(88.0 + n));
    }

private slots:
    // The window's close hides the preset button a key holds down, and the focus it loses ends
    // the press as a release would: by then the card is let go, and nothing is recalled.
    void aPresetHeldFromTheKeyboardAsTheWindowClosesRecallsNothing()
    {
        MainFixture f;
        storeDistinctPresets(f);
        TfrmMain& w = f.start();
        w.show();
        w.activateWindow();
        // A widget has keyboard focus only in an active window, so without this wait the focus
        // check below could fail.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        TStereoButton* b = w.StereoButton(3);
        b->setFocus(Qt::TabFocusReason);
        QVERIFY(b->hasFocus());
        // Only the press is sent and no release, so the hold is still open when the window closes.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        QApplication::sendEvent(b, &press);
        QVERIFY(w.Radio.PresetHeld);
        // Kept to show that closing saves the frequency that was on display, and not preset 3's
        // 91.0, as LastFreq.
        const QString shown = w.LEDFreq->Caption();
        f.bus.clear();
        w.close();
        QVERIFY(!w.isVisible());
        QCOMPARE(tunings(f.bus), QStringList{});
        QCOMPARE(f.stored("Preset3"), TValue(FrequencyText(91.0)));
        QCOMPARE(f.stored("LastFreq"), TValue(shown));
    }

    // Press and release with any mouse button, before the second tick: a recall, no store.
    void aShortClickOnlyRecalls_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("ticks");
        // The second tick is the one that stores, so none and one are the tick counts a short
        // click can have.
        QTest::newRow("left, no tick") << Qt::LeftButton << 0;
        QTest::newRow("left, one tick") << Qt::LeftButton << 1;
        QTest::newRow("middle, one tick") << Qt::MiddleButton << 1;
    }
    void aShortClickOnlyRecalls()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, ticks);
        MainFixture f;
        storeDistinctPresets(f);
        TfrmMain& w = f.start();
        f.bus.clear();
        QTest::mousePress(w.StereoButton(5), button, {}, QPoint(5, 5));
        for (int i = 0; i < ticks; ++i)
            w.TimerTimer();
        // Neither the press nor the first tick touches the card; the tuning comes with the
        // release.
        QVERIFY(f.bus.accesses().isEmpty());
        QTest::mouseRelease(w.StereoButton(5), button, {}, QPoint(5, 5));
        QCOMPARE(tunings(f.bus), QStringList{" 93.000"});
        QCOMPARE(litLamps(w), QList<int>{5});
        QCOMPARE(w.StereoButton(5)->Hint(), QStringLiteral(" 93.000"));
        QCOMPARE(f.stored("Preset5"), TValue(" 93.000"));
        QVERIFY(!w.Radio.PresetHeld);
        // The tick count must be back at zero, or a later tick could complete a hold that has
        // already ended.
        QCOMPARE(w.TimerTag, 0);
        // Nothing fires later either.
        f.bus.clear();
        w.TimerTimer();
        w.TimerTimer();
        QVERIFY(f.bus.accesses().isEmpty());
    }

    void holdingThroughTwoTicksStores_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }
    void holdingThroughTwoTicksStores()
    {
        QFETCH(Qt::MouseButton, button);
        MainFixture f;
        TfrmMain& w = f.start();
        // Gives the read-out a known frequency, since the store takes its value from there.
        w.TuneTo(95.5);
        TStereoButton* b = w.StereoButton(11);
        QTest::mousePress(b, button, {}, QPoint(5, 5));
        // The hint is hidden while the button is held.
        QVERIFY(!b->ShowHint());
        QVERIFY(b->toolTip().isEmpty());
        f.bus.clear();
        // The first tick only counts. The second does everything at once: it stores, updates the
        // hint, lights the lamp, tunes and ends the hold.
        w.TimerTimer();
        QVERIFY(!f.hasStored("Preset11"));
        QVERIFY(f.bus.accesses().isEmpty());
        w.TimerTimer();
        QCOMPARE(b->Hint(), QStringLiteral(" 95.500"));
        QCOMPARE(w.Radio.Presets[11], QStringLiteral(" 95.500"));
        QCOMPARE(f.stored("Preset11"), TValue(" 95.500"));
        QVERIFY(b->ShowHint());
        QCOMPARE(b->toolTip(), QStringLiteral(" 95.500"));
        QCOMPARE(litLamps(w), QList<int>{11});
        QCOMPARE(tunings(f.bus), QStringList{" 95.500"});
        QVERIFY(!w.Radio.PresetHeld);
        // Held on: nothing more until the release, which tunes once more.
        w.TimerTimer();
        w.TimerTimer();
        QCOMPARE(tunings(f.bus).size(), 1);
        // After a store the release still acts as a plain click, so it recalls the preset just
        // written and tunes 95.500 a second time.
        QTest::mouseRelease(b, button, {}, QPoint(5, 5));
        QCOMPARE(tunings(f.bus), (QStringList{" 95.500", " 95.500"}));
        QCOMPARE(litLamps(w), QList<int>{11});
        // The other presets are untouched.
        QCOMPARE(w.Radio.Presets[10], QStringLiteral("101.100"));
        // Preset 10 shows its 101.100 without a setting of its own, and storing preset 11 must not
        // write one for it.
        QVERIFY(!f.hasStored("Preset10"));
    }

    // The store reads the frequency read-out, which may still hold the raw stored text.
    void storeFormatsTheReadOutAgain()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        w.LEDFreq->setCaption(QStringLiteral("95.5"));
        // The handler is called directly and no release follows, so the tuning checked below comes
        // from the store on the second tick alone.
        w.StereoButton1MouseDown(w.StereoButton(16));
        w.TimerTimer();
        w.TimerTimer();
        QCOMPARE(f.stored("Preset16"), TValue(" 95.500"));
        QCOMPARE(w.Tuner->frequency(), 95.5);
    }

    void releaseOutsideTheButtonStillRecalls()
    {
        MainFixture f;
        storeDistinctPresets(f);
        TfrmMain& w = f.start();
        QTest::mousePress(w.StereoButton(8), Qt::LeftButton, {}, QPoint(5, 5));
        // The release is sent to the same button but at another point than the press. The recall
        // must not depend on where the mouse is let go: preset 8 still gives 88 + 8 = 96.0.
        QTest::mouseRelease(w.StereoButton(8), Qt::LeftButton, {}, QPoint(60, 40));
        QCOMPARE(w.Tuner->frequency(), 96.0);
        QCOMPARE(litLamps(w), QList<int>{8});
        QVERIFY(w.StereoButton(8)->ShowHint());
    }

    void aPresetOutsideTheBandIsTunedAsItIs()
    {
        MainFixture f;
        // 110 lies above the band's top of 108. A recall neither clamps nor wraps it, unlike a
        // step, which would jump to 88.0.
        f.store("Preset7", "110.000");
        TfrmMain& w = f.start();
        f.bus.clear();
        w.StereoButton1Click(w.StereoButton(7));
        QCOMPARE(w.Tuner->frequency(), 110.0);
        QCOMPARE(tunings(f.bus), QStringList{"110.000"});
        QCOMPARE(w.LEDFreq->Caption(), QStringLiteral("110.000"));
    }

    void aRecallStopsAScanAndLightsOnlyItsLamp()
    {
        MainFixture f;
        storeDistinctPresets(f);
        TfrmMain& w = f.start();
        w.StereoButton1Click(w.StereoButton(3));
        w.btnScanUpClick();
        // One tick lets the scan take a step, so the recall interrupts a scan that is really under
        // way.
        w.TimerTimer();
        w.StereoButton1Click(w.StereoButton(9));
        QCOMPARE(w.ScanLight->Tag(), 0);
        QVERIFY(scanLampOut(w));
        QCOMPARE(litLamps(w), QList<int>{9});
        QCOMPARE(w.Tuner->frequency(), 97.0);
        f.bus.clear();
        // With the scan stopped, the next tick must leave the card alone, or it would step away
        // from the recalled 97.0.
        w.TimerTimer();
        QVERIFY(f.bus.accesses().isEmpty());
        // Any tuning step puts it out.
        w.btnFineTuneDownClick();
        QCOMPARE(litLamps(w), QList<int>{});
    }

    void aRecallByNumberNeedsNoEarlierPress()
    {
        MainFixture f;
        storeDistinctPresets(f);
        TfrmMain& w = f.start();
        // No press has set the pressed preset, so the recall has to take its number from the
        // button passed in, and it leaves the pointer null afterwards.
        QVERIFY(!w.Radio.PressedPreset);
        w.StereoButton1Click(w.StereoButton(12));
        QCOMPARE(w.Tuner->frequency(), 100.0);
        QCOMPARE(litLamps(w), QList<int>{12});
        QVERIFY(!w.Radio.PressedPreset);
    }

    // A recall by number ends a hold: no store follows, and the held button's hint returns.
    void aRecallByNumberEndsAHold()
    {
        MainFixture f;
        storeDistinctPresets(f);
        TfrmMain& w = f.start();
        w.StereoButton1MouseDown(w.StereoButton(2));
        // One tick leaves the hold just short of storing. If the recall did not end it, the next
        // tick would write the recalled 92.000 over preset 2's 90.000.
        w.TimerTimer();
        w.StereoButton1Click(w.StereoButton(4));
        QVERIFY(w.StereoButton(2)->ShowHint());
        w.TimerTimer();
        w.TimerTimer();
        QCOMPARE(f.stored("Preset2"), TValue(" 90.000"));
        QCOMPARE(w.StereoButton(2)->Hint(), QStringLiteral(" 90.000"));
        QCOMPARE(litLamps(w), QList<int>{4});
    }
};

// Real widgets are shown and sent events, so this needs the full application object and not the
// one without a GUI.
QTEST_MAIN(TestPresets)
#include "tst_presets.moc"
