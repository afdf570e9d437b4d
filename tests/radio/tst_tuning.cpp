/*
 * Checks the ways a user can change the frequency: coarse and fine steps, the two-arrow tune
 * control and typed entry, along with the step size they use. The tests call the window's handlers
 * or send it mouse and key events, then compare the tunings recorded on the bus with the tuner's
 * frequency and the read-out. Unless a test stores something else, the window starts at 101.100
 * with a step of 0.100. Where traffic is counted, the bus is cleared right before the action.
 */
#include "MainFixture.h"
#include "RadioTestSupport.h"

#include "controls/HyperLabel.h"
#include "tuner/Frequency.h"
#include "tuner/Tuner.h"

#include <QLineEdit>
#include <QTest>

using namespace radiotest;

namespace
{
enum class Op { TuneUp, TuneDown, FineUp, FineDown, Entry };
}
// Lets Op travel through a test data column, where values are held as QVariant.
Q_DECLARE_METATYPE(Op)

class TestTuning : public QObject
{
    Q_OBJECT

    // A window with a preset lamp lit, a scan running and the card muted.
    static void dirty(MainFixture& f, TfrmMain& w)
    {
        // Also tunes to preset 4's frequency, which the caller has set as the row's starting
        // point.
        w.StereoButton1Click(w.StereoButton(4));
        w.btnScanUpClick();
        // Mute comes after the recall because tuning lifts it.
        w.btnMuteClick();
        QVERIFY(w.Radio.Muted);
        QVERIFY(muteLabelShown(w));
        QCOMPARE(litLamps(w), QList<int>{});
        // Starting the scan put the lamp out, so it is lit again by hand; otherwise there would be
        // no lamp for the step to clear.
        w.StereoButton(4)->setIsOn(true);
        f.bus.clear();
    }

private slots:
    void everyStepAndEntryClearsLampsScanAndMute_data()
    {
        QTest::addColumn<Op>("op");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::newRow("coarse up") << Op::TuneUp << 101.1 << 101.1 + 1.0;
        QTest::newRow("coarse down") << Op::TuneDown << 101.1 << 101.1 - 1.0;
        // 107.5 + 1.0 is past 108.0, and the step lands on the lower edge itself, not on the 0.5
        // left over.
        QTest::newRow("coarse up wraps") << Op::TuneUp << 107.5 << 88.0;
        // 89.0 - 1.0 is exactly the edge, which still belongs to the band, so nothing wraps.
        QTest::newRow("coarse down to the edge") << Op::TuneDown << 89.0 << 88.0;
        QTest::newRow("fine up") << Op::FineUp << 101.1 << 101.1 + 0.1;
        // 88.0 - 0.1 falls below the band and goes to the upper edge.
        QTest::newRow("fine down wraps") << Op::FineDown << 88.0 << 108.0;
        QTest::newRow("fine up wraps") << Op::FineUp << 108.0 << 88.0;
        // The typed text is fixed in the switch below, so this target has to match it.
        QTest::newRow("entry") << Op::Entry << 101.1 << 95.5;
    }
    void everyStepAndEntryClearsLampsScanAndMute()
    {
        QFETCH(Op, op);
        QFETCH(double, from);
        QFETCH(double, to);
        MainFixture f;
        f.store("Preset4", QString::number(from, 'f', 3));
        TfrmMain& w = f.start();
        dirty(f, w);
        // Starting the scan has not moved the tuner, as the scan steps at a tick; the operation
        // therefore begins exactly at from.
        QCOMPARE(w.Tuner->frequency(), from);
        switch (op) {
        case Op::TuneUp:
            w.btnTuneUpClick();
            break;
        case Op::TuneDown:
            w.btnTuneDownClick();
            break;
        case Op::FineUp:
            w.btnFineTuneUpClick();
            break;
        case Op::FineDown:
            w.btnFineTuneDownClick();
            break;
        case Op::Entry: {
            w.LEDFreqClick();
            w.FrequencyEntry()->setText(QStringLiteral("95.5"));
            QChar enter(13);
            w.Edit1KeyPress(enter);
            break;
        }
        }
        // One tuning and no more: a wrap is sent as its final frequency, without the out-of-band
        // value before it.
        QCOMPARE(tunings(f.bus), QStringList{FrequencyText(to)});
        QCOMPARE(w.Tuner->frequency(), to);
        QCOMPARE(w.LEDFreq->Caption(), FrequencyText(to));
        QCOMPARE(litLamps(w), QList<int>{});
        QCOMPARE(w.ScanLight->Tag(), 0);
        QVERIFY(scanLampOut(w));
        QVERIFY(!w.Radio.Muted);
        QVERIFY(!muteLabelShown(w));
        // The scan stays stopped at the next tick.
        f.bus.clear();
        w.TimerTimer();
        QVERIFY(tunings(f.bus).isEmpty());
    }

    void clickOnTheTuneControl_data()
    {
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("arrow"); // TUDBtnType
        QTest::addColumn<double>("to");
        QTest::newRow("right arrow") << false << int(TUDBtnType::btNext) << 102.1;
        QTest::newRow("left arrow") << false << int(TUDBtnType::btPrev) << 100.1;
        // With Shift the arrows use the chosen fine step in place of 1.0.
        QTest::newRow("shift right arrow") << true << int(TUDBtnType::btNext) << 101.1 + 0.05;
        QTest::newRow("shift left arrow") << true << int(TUDBtnType::btPrev) << 101.1 - 0.05;
    }
    void clickOnTheTuneControl()
    {
        QFETCH(bool, shift);
        QFETCH(int, arrow);
        QFETCH(double, to);
        MainFixture f;
        TfrmMain& w = f.start();
        // Moves the step off its default 0.100, so the Shift rows show that the chosen step is
        // used.
        w.LEDResClick(); // 0.050
        QCOMPARE(w.Radio.TuneStep, 0.05);
        // Shift is set on the fixture's input, since ClickButton carries no modifier keys.
        f.input.setKeyDown(platform::vk::VK_SHIFT, shift);
        f.bus.clear();
        w.btnTune->ClickButton(TUDBtnType(arrow));
        QCOMPARE(tunings(f.bus), QStringList{FrequencyText(to)});
        // The flag must not outlast the click, or a later plain click could count as a fine step.
        QVERIFY(!w.Radio.ShiftFlag);
    }

    // The control is put back in the middle before every step, so neither arrow ever runs out.
    void tuneArrowsNeverRunOut()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        f.bus.clear();
        for (int i = 0; i < 3; ++i)
            w.btnTune->ClickButton(TUDBtnType::btNext);
        for (int i = 0; i < 5; ++i)
            w.btnTune->ClickButton(TUDBtnType::btPrev);
        QCOMPARE(tunings(f.bus).size(), 8);
        // Three steps up and five down end at 99.1.
        QCOMPARE(w.Tuner->frequency(), 101.1 + 3.0 - 5.0);
    }

    void stepCycleOnTheReadOut_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("step");
        QTest::newRow("start") << 0 << "0.100" << 0.1;
        QTest::newRow("one") << 1 << "0.050" << 0.05;
        QTest::newRow("two") << 2 << "0.025" << 0.025;
        QTest::newRow("three") << 3 << "0.001" << 0.001;
        // The cycle has six places: after the finest step it jumps to the coarsest, and the sixth
        // click is back at the start.
        QTest::newRow("four reach 0.500") << 4 << "0.500" << 0.5;
        QTest::newRow("five") << 5 << "0.250" << 0.25;
        QTest::newRow("six, round") << 6 << "0.100" << 0.1;
    }
    void stepCycleOnTheReadOut()
    {
        QFETCH(int, clicks);
        QFETCH(QString, text);
        QFETCH(double, step);
        MainFixture f;
        TfrmMain& w = f.start();
        for (int i = 0; i < clicks; ++i)
            QTest::mouseClick(w.LEDRes, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(w.LEDRes->Caption(), text);
        QCOMPARE(w.Radio.TuneStep, step);
    }

    void fineStepFollowsTheChosenStep()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        // Four clicks reach 0.500, so the fine step below goes from 101.1 to 101.6.
        for (int i = 0; i < 4; ++i)
            w.LEDResClick();
        f.bus.clear();
        w.btnFineTuneUpClick();
        QCOMPARE(tunings(f.bus), QStringList{FrequencyText(101.6)});
    }

    void clickOnTheReadOutOpensTheBoxWithItsText()
    {
        MainFixture f;
        f.store("LastFreq", " 95.500");
        TfrmMain& w = f.start();
        // The focus check further down needs a window that is really shown and active.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        // Made when first opened, in the place among the Tab stops it has beside its read-out.
        QVERIFY(!w.Edit1);
        // Noted before the box exists: the box must be inserted between the label and this widget,
        // leaving the rest of the Tab order alone.
        QWidget* const afterClockLabel = w.lblAlarmClock->nextInFocusChain();
        QTest::mouseClick(w.LEDFreq, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!w.FrequencyEntry()->isHidden());
        QCOMPARE(w.lblAlarmClock->nextInFocusChain(), w.Edit1);
        QCOMPARE(w.Edit1->nextInFocusChain(), afterClockLabel);
        QCOMPARE(w.FrequencyEntry()->text(), QStringLiteral(" 95.500"));
        // Focus may arrive through the event loop, so this waits for it.
        QTRY_VERIFY(w.FrequencyEntry()->hasFocus());
        // Escape does not cancel; only Enter ends the entry.
        typeKey(w.FrequencyEntry(), Qt::Key_Escape, QStringLiteral("\x1b"));
        QVERIFY(!w.FrequencyEntry()->isHidden());
        f.bus.clear();
        // With the cursor at the end, three backspaces turn " 95.500" into " 95." and the 8 makes
        // it " 95.8".
        typeKey(w.FrequencyEntry(), Qt::Key_End);
        for (int i = 0; i < 3; ++i)
            typeKey(w.FrequencyEntry(), Qt::Key_Backspace, QStringLiteral("\b"));
        typeText(w.FrequencyEntry(), QStringLiteral("8"));
        QCOMPARE(w.FrequencyEntry()->text(), QStringLiteral(" 95.8"));
        typeEnter(w.FrequencyEntry());
        QVERIFY(w.FrequencyEntry()->isHidden());
        QCOMPARE(tunings(f.bus), QStringList{FrequencyText(95.8)});
        QCOMPARE(w.LEDFreq->Caption(), QStringLiteral(" 95.800"));
    }

    void directEntry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tunes");
        QTest::addColumn<double>("to");
        // Both band edges are accepted; the two refused numbers below lie just outside them.
        QTest::newRow("88") << "88" << true << 88.0;
        QTest::newRow("108") << "108" << true << 108.0;
        QTest::newRow("87.9") << "87.9" << false << 0.0;
        QTest::newRow("108.001") << "108.001" << false << 0.0;
        QTest::newRow("leading blanks") << "  95.500" << true << 95.5;
        QTest::newRow("empty box") << "" << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        // The number is read up to the first character that does not fit, and the rest is ignored.
        QTest::newRow("numeric start is what counts") << "99.9MHz" << true << 99.9;
    }
    void directEntry()
    {
        QFETCH(QString, text);
        QFETCH(bool, tunes);
        QFETCH(double, to);
        MainFixture f;
        TfrmMain& w = f.start();
        w.StereoButton1Click(w.StereoButton(2));
        w.btnScanDownClick();
        QVERIFY(scanLampLit(w));
        // Lit again after the scan start, so that a refused entry can be seen to leave it on.
        w.StereoButton(2)->setIsOn(true);
        w.LEDFreqClick();
        w.FrequencyEntry()->setText(text);
        f.bus.clear();
        QChar enter(13);
        w.Edit1KeyPress(enter);
        // Enter closes the box and stops the scan whether or not the text is accepted.
        QVERIFY(w.FrequencyEntry()->isHidden());
        QCOMPARE(w.ScanLight->Tag(), 0);
        QVERIFY(scanLampOut(w));
        if (tunes) {
            QCOMPARE(tunings(f.bus), QStringList{FrequencyText(to)});
            QCOMPARE(litLamps(w), QList<int>{});
        } else {
            // A refused entry sends nothing to the card and leaves frequency, read-out and lamp as
            // they were.
            QVERIFY(f.bus.accesses().isEmpty());
            QCOMPARE(w.Tuner->frequency(), 101.1);
            QCOMPARE(w.LEDFreq->Caption(), QStringLiteral("101.100"));
            QCOMPARE(litLamps(w), QList<int>{2});
        }
    }

    void otherKeysInTheBoxOnlyEdit()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        w.LEDFreqClick();
        f.bus.clear();
        QChar c = QLatin1Char('5');
        w.Edit1KeyPress(c);
        QChar esc(27);
        w.Edit1KeyPress(esc);
        // Neither a digit nor Escape, code 27, ends the entry or reaches the card.
        QVERIFY(!w.FrequencyEntry()->isHidden());
        QVERIFY(f.bus.accesses().isEmpty());
    }
};

QTEST_MAIN(TestTuning)
#include "tst_tuning.moc"
