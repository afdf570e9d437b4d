/*
 * Types keys at a main window that runs over a fake bus and checks what they send to the card and
 * change on the panel. Character keys go in through typeText, while arrows, function keys, Space
 * and the menu keys go in through pressKey after the window has been activated. Time passes by
 * calling TimerTimer directly, so a waiting digit times out on the second call without any real
 * delay. Start-up traffic is cleared from the bus before the keys, so an exact comparison also
 * shows that nothing extra was sent.
 */
#include "MainFixture.h"
#include "RadioTestSupport.h"

#include "controls/HyperLabel.h"
#include "controls/LCD_Lab.h"
#include "controls/MenuItem.h"
#include "controls/SpeedButton.h"
#include "controls/Stereo.h"
#include "radio/RadioRules.h"
#include "tuner/Tuner.h"

#include <QLineEdit>
#include <QMenu>
#include <QTest>

using namespace radiotest;

class TestKeyboard : public QObject
{
    Q_OBJECT

    // Preset n holds 88 + n MHz, so the frequency tells which preset was recalled.
    static TfrmMain& startWithDistinctPresets(MainFixture& f)
    {
        // Preset 1 is 89 MHz, preset 12 is 100 MHz and preset 16 is 104 MHz; no two are alike, so
        // one tuning identifies one preset.
        for (int n = 1; n <= 16; ++n)
            f.store(QStringLiteral("Preset%1").arg(n), FrequencyText(88.0 + n));
        TfrmMain& w = f.start();
        // Drops what the window sent while starting, so tests can compare the whole bus record
        // with the effect of their keys.
        f.bus.clear();
        return w;
    }

    // Keys go to the focused control of the active window.
    static bool activate(TfrmMain& w)
    {
        w.show();
        w.activateWindow();
        // False when the window does not become active within the wait; callers check it, as focus
        // and key handling cannot be judged in an inactive window.
        return QTest::qWaitForWindowActive(&w);
    }

    // A key that is no character, as the window system delivers it, at the control given the
    // focus.
    static void pressKey(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        target->setFocus(Qt::TabFocusReason);
        // Static, so the stamps go on rising over all calls: no two events made here, press or
        // release, carry the same time.
        static quint64 stamp = 500000;
        QKeyEvent press(QEvent::KeyPress, key, mods);
        press.setTimestamp(++stamp);
        // sendEvent runs the handlers before it returns, so results can be read straight after.
        // The release goes to the same control even when the press has moved the focus, as F2 does
        // by opening the entry box.
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods);
        release.setTimestamp(++stamp);
        QApplication::sendEvent(target, &release);
    }

private slots:
    void presetNumbers_data()
    {
        QTest::addColumn<QString>("keys");
        // The number of TimerTimer calls made after all the keys have been typed.
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("recalled"); // 0: none
        QTest::addColumn<bool>("pending");
        QTest::newRow("7") << "7" << 0 << 7 << false;
        QTest::newRow("1 2") << "12" << 0 << 12 << false;
        QTest::newRow("1 6") << "16" << 0 << 16 << false;
        QTest::newRow("1 0") << "10" << 0 << 10 << false;
        // Two ticks would time out a digit still waiting, so no recall after them shows that
        // neither the 1 nor the 9 was kept.
        QTest::newRow("1 9 nothing, nothing waiting") << "19" << 2 << 0 << false;
        QTest::newRow("1 7 nothing") << "17" << 0 << 0 << false;
        QTest::newRow("0 5") << "05" << 0 << 5 << false;
        QTest::newRow("0 0 nothing") << "00" << 2 << 0 << false;
        QTest::newRow("lone 1 waits a tick") << "1" << 1 << 0 << true;
        QTest::newRow("lone 1 at the time-out") << "1" << 2 << 1 << false;
        // The time-out recalls preset 1 whichever digit was waiting, so a lone 0 ends like a lone
        // 1.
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
            // The list must hold exactly one tuning: for "12" that is 100.000, with nothing tuned
            // by the 1 on the way.
            QCOMPARE(tunings(f.bus), QStringList{FrequencyText(88.0 + recalled)});
            QCOMPARE(litLamps(w), QList<int>{recalled});
        } else {
            // Stricter than finding no tuning: a key that recalls nothing must not touch the card
            // at all.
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
        // The tick before the 2 left 500 ms counted, so this single tick brings the new 1 to 1000
        // and recalls preset 1, at 88 + 1 = 89 MHz.
        w.TimerTimer();
        QCOMPARE(w.Tuner->frequency(), 89.0);
        QCOMPARE(litLamps(w), QList<int>{1});
    }

    void volumeKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("pulse");
        // The two directions differ only in the first byte; both pulses end with 0xC8 after 100
        // ms.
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
        // lines() includes the sleep, so the pulse's length and its place between the two writes
        // are checked along with the bytes.
        QCOMPARE(f.bus.lines(), (QStringList{pulse, "sleep 100", "out 0x30C 0xC8"}));
    }

    void aPulseBetweenTwoDigitsKeepsTheFirstWaiting()
    {
        MainFixture f;
        TfrmMain& w = startWithDistinctPresets(f);
        typeText(&w, QStringLiteral("1+"));
        QVERIFY(w.Radio.DigitPending);
        // writeLines leaves out the sleep, so only the pulse's two writes are listed.
        QCOMPARE(writeLines(f.bus), (QStringList{"out 0x30C 0x88", "out 0x30C 0xC8"}));
        // The 2 still pairs with the 1 typed before the plus sign, giving preset 12 at 100 MHz; a
        // lost first digit would have recalled preset 2 at 90 MHz.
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
        // The same key undoes the mute. This time the result is read from the Muted flag and the
        // card's power rather than from the bytes sent.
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
        // This is the same single write that muting makes, so the checks on the driver and the
        // stored frequency are what tell closing from muting.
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
        // Emptied so that the comparison below sees only the typed characters.
        w.FrequencyEntry()->clear();
        // Holds a key of each kind the window acts on: a single-digit preset, volume up and down,
        // mute, power, and a two-digit number. Any that got through would show in the bus, the
        // driver, the Muted flag or the pending digit checked below.
        typeText(w.FrequencyEntry(), QStringLiteral("7+-mx05"));
        QCOMPARE(w.FrequencyEntry()->text(), QStringLiteral("7+-mx05"));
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
        // The digit was already waiting when the box opened. Two ticks time it out as usual, but
        // the pending state must end without a recall and without closing the box.
        w.TimerTimer();
        w.TimerTimer();
        QVERIFY(!w.Radio.DigitPending);
        QVERIFY(f.bus.accesses().isEmpty());
        QVERIFY(!w.FrequencyEntry()->isHidden());
        // Nothing is left waiting for after the entry either.
        typeEnter(w.FrequencyEntry());
        // Whatever Enter itself sends is not in question here; only the two ticks after it must
        // stay silent.
        f.bus.clear();
        w.TimerTimer();
        w.TimerTimer();
        QVERIFY(f.bus.accesses().isEmpty());
    }

    // With the focus on a control, a typed key travels up through the panels to the window; the
    // window still previews it once.
    void keysAtAFocusedControlArePreviewedOnce_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("preset button") << "StereoButton3";
        QTest::newRow("tune arrows") << "btnTune";
        QTest::newRow("mute button") << "btnMute";
        QTest::newRow("alarm clock") << "lblAlarmClock";
    }
    void keysAtAFocusedControlArePreviewedOnce()
    {
        QFETCH(QString, control);
        MainFixture f;
        TfrmMain& w = startWithDistinctPresets(f);
        auto* target = w.findChild<QWidget*>(control);
        // Stops a row whose name matches no control before the null pointer is used.
        QVERIFY(target);
        typeText(target, QStringLiteral("4"));
        // A key handled at the control and again on its way up would show here as two tunings.
        QCOMPARE(tunings(f.bus), QStringList{FrequencyText(92.0)});
        f.bus.clear();
        // A 1 previewed twice would complete 11 and tune 99 MHz before the 2 arrived.
        typeText(target, QStringLiteral("12"));
        QCOMPARE(tunings(f.bus), QStringList{FrequencyText(100.0)});
        f.bus.clear();
        typeText(target, QStringLiteral("+"));
        QCOMPARE(f.bus.lines(), (QStringList{"out 0x30C 0x88", "sleep 100", "out 0x30C 0xC8"}));
    }

    // The keys that stand in for the mouse, at a preset button with the focus.
    void panelKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("tuned"); // empty: nothing tuned
        QTest::addColumn<int>("scan");      // the scan state after it
        // All rows start from 99 MHz, so a plain arrow gives 100 or 98 and a shifted one moves by
        // 0.1.
        QTest::newRow("Right: 1 MHz up") << int(Qt::Key_Right) << 0 << "100.000" << 0;
        QTest::newRow("Left: 1 MHz down") << int(Qt::Key_Left) << 0 << " 98.000" << 0;
        QTest::newRow("Shift+Right: fine up")
            << int(Qt::Key_Right) << int(Qt::ShiftModifier) << " 99.100" << 0;
        QTest::newRow("Shift+Left: fine down")
            << int(Qt::Key_Left) << int(Qt::ShiftModifier) << " 98.900" << 0;
        // Up and Down only start the scan: the state becomes 2 for up or 1 for down, and nothing
        // has been tuned when the key returns.
        QTest::newRow("Up: scan up") << int(Qt::Key_Up) << 0 << "" << 2;
        QTest::newRow("Down: scan down") << int(Qt::Key_Down) << 0 << "" << 1;
        // The modifier must not be ignored, or this would tune to 100 MHz like the plain arrow.
        QTest::newRow("Ctrl+Right: nothing")
            << int(Qt::Key_Right) << int(Qt::ControlModifier) << "" << 0;
    }
    void panelKeys()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QString, tuned);
        QFETCH(int, scan);
        MainFixture f;
        f.store("LastFreq", " 99.000");
        TfrmMain& w = f.start();
        QVERIFY(activate(w));
        f.bus.clear();
        pressKey(w.StereoButton(1), key, Qt::KeyboardModifiers(mods));
        // An empty cell has to become an empty list, since a list holding one empty string would
        // never equal "no tunings".
        QCOMPARE(tunings(f.bus), tuned.isEmpty() ? QStringList{} : QStringList{tuned});
        QCOMPARE(w.ScanLight->Tag(), scan);
    }

    // A focused arrow control takes the arrow keys along its axis; across it they keep their
    // meaning for the panel.
    void aFocusedArrowControlTakesItsArrowKeys()
    {
        MainFixture f;
        f.store("LastFreq", " 99.000");
        TfrmMain& w = f.start();
        QVERIFY(activate(w));
        f.bus.clear();
        // Up runs along the volume control's axis, so it sends the same pulse as the plus key, and
        // the scan state staying 0 shows that the panel did not also take it as "scan up".
        pressKey(w.btnVolume, Qt::Key_Up);
        QCOMPARE(f.bus.lines(), (QStringList{"out 0x30C 0x88", "sleep 100", "out 0x30C 0xC8"}));
        QCOMPARE(w.ScanLight->Tag(), 0);
        f.bus.clear();
        // Right lies across that axis, so the panel handles it: 99 MHz becomes 100.
        pressKey(w.btnVolume, Qt::Key_Right);
        QCOMPARE(tunings(f.bus), QStringList{QStringLiteral("100.000")});
        f.bus.clear();
        // Left is along the seek control's axis and starts a scan down, where the panel's own
        // meaning would have been to tune 1 MHz lower.
        pressKey(w.btnSeek, Qt::Key_Left);
        QCOMPARE(w.ScanLight->Tag(), 1);
    }

    void functionKeys()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        QVERIFY(activate(w));
        const QString step = w.LEDRes->Caption();
        pressKey(w.StereoButton(1), Qt::Key_F3);
        QVERIFY(w.LEDRes->Caption() != step);
        QVERIFY(w.FrequencyEntry()->isHidden());
        pressKey(w.StereoButton(1), Qt::Key_F2);
        QVERIFY(!w.FrequencyEntry()->isHidden());
        QCOMPARE(w.FrequencyEntry()->text(), w.LEDFreq->Caption());
        // While the box is open the keys are its own: F3 and the arrows do nothing else.
        f.bus.clear();
        // With the box closed, Right would tune the card and F3 would change the step, so an
        // untouched bus and caption show that neither key reached the panel.
        pressKey(w.FrequencyEntry(), Qt::Key_Right);
        pressKey(w.FrequencyEntry(), Qt::Key_F3);
        QVERIFY(f.bus.accesses().isEmpty());
        // Exactly one step past the starting caption: the first F3 counted and the one typed in
        // the box did not.
        QCOMPARE(w.LEDRes->Caption(), NextTuneStepText(step));
    }

    // The read-outs that act on a click are Tab stops: Space on them clicks them.
    void spaceOnAFocusedReadOutClicksIt()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        QVERIFY(activate(w));
        const QString step = w.LEDRes->Caption();
        pressKey(w.LEDRes, Qt::Key_Space);
        QCOMPARE(w.LEDRes->Caption(), NextTuneStepText(step));
        QVERIFY(w.FrequencyEntry()->isHidden());
        pressKey(w.LEDFreq, Qt::Key_Space);
        QVERIFY(!w.FrequencyEntry()->isHidden());
        // Retries for a while, so the focus may arrive from the event loop after the key has been
        // handled.
        QTRY_VERIFY(w.FrequencyEntry()->hasFocus());
        // The clock read-out is no stop: it does nothing on a click.
        QCOMPARE(w.LEDClock->focusPolicy(), Qt::NoFocus);
    }

    void menuKeysOpenThePopUpMenu_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::newRow("Menu") << int(Qt::Key_Menu) << 0;
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void menuKeysOpenThePopUpMenu()
    {
        QFETCH(int, key);
        QFETCH(int, mods);
        MainFixture f;
        TfrmMain& w = f.start();
        QVERIFY(activate(w));
        // Has to be hidden at first, or finding it visible later would prove nothing about the
        // key.
        QVERIFY(!w.PopupMenu->Menu(&w)->isVisible());
        pressKey(w.StereoButton(2), key, Qt::KeyboardModifiers(mods));
        QTRY_VERIFY(w.PopupMenu->Menu(&w)->isVisible());
        // Below the focused control.
        const QPoint below = w.StereoButton(2)->mapToGlobal(QPoint(0, w.StereoButton(2)->height()));
        // The menu's top left corner must meet the button's bottom left corner, both in screen
        // coordinates.
        QCOMPARE(w.PopupMenu->Menu(&w)->pos(), below);
        // Closed again so that the check on plain F10 starts from a hidden menu.
        w.PopupMenu->Menu(&w)->close();
        // F10 alone is no menu key.
        pressKey(w.StereoButton(2), Qt::Key_F10);
        QVERIFY(!w.PopupMenu->Menu(&w)->isVisible());
    }
};

// The tests show real widgets and move the focus, so they need the full application object that
// QTEST_MAIN creates here.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
