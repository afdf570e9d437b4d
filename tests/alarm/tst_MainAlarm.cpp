/*
 * Drives the real main form through everything the alarm does: set up in the dialog, switched from
 * the menu, shown on the display, restored at start and going off. The fixture supplies a settable
 * clock, a settings store with a write log, a fake tuner card on a recording bus and a dialog
 * service that answers for the user. A test usually stores settings, starts the form, prepares the
 * dialog's answer with answerWith(), triggers the action and then compares state, timer, store and
 * card. Time moves only when a test moves the clock, mostly through runAlarmClock().
 */
#include "MainFixture.h"

#include "alarm/AlarmClock.h"
#include "alarm/DateTime.h"
#include "alarm/form/MaskEdit.h"
#include "alarm/form/frm_AlarmSetup.h"
#include "controls/HyperLabel.h"
#include "controls/LCD_Lab.h"
#include "controls/Label.h"
#include "controls/MenuItem.h"
#include "controls/Stereo.h"
#include "platform/core/Exception.h"
#include "tuner/Tuner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace
{

// The two states of the alarm indicator. Its normal and hover colours are checked against the same
// value, so it must not change under the mouse. The scan light shares the unlit colour.
constexpr TColor kLit = 0xFF0000;
constexpr TColor kUnlit = 0x4D0000;

// All moments in these tests lie in March 2026, so a call such as march(3, 8, 0) reads as day,
// hour and minute.
QDateTime march(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second));
}

// What the dialog holds when the user presses OK or Cancel; unset fields keep the fill.
struct Answer {
    int result = QDialog::Accepted;
    // An empty optional leaves the dialog's own value in place, which differs from an empty
    // string: that one clears the field.
    std::optional<bool> active = std::nullopt;
    std::optional<QString> time = std::nullopt;
    std::optional<QString> freq = std::nullopt;
    // Runs after the fields are set and before the dialog closes, so it can inspect the entries or
    // let time pass while the dialog is open.
    std::function<void()> whileOpen = nullptr;
};

// The filled dialog as the test saw it, and whether it outlived the handler.
struct Seen {
    // QPointer turns null when the dialog is destroyed, so checking it after the handler shows
    // that no dialog is left behind.
    QPointer<QDialog> dialog;
    QWidget* parent = nullptr;
    bool active = false;
    QString time;
    QString freq;
    QStringList list;
};

// The answer is copied into the callback, but seen is kept as a plain pointer, as are references
// captured by whileOpen, so these must live until the last dialog has run.
void answerWith(MainFixture& f, const Answer& answer, Seen* seen = nullptr)
{
    f.dialogs.onExec = [answer, seen](QDialog& d) {
        auto* setup = qobject_cast<TfrmAlarmSetup*>(&d);
        // Any other dialog is cancelled and leaves seen untouched, so a test expecting the setup
        // dialog fails on its empty values.
        if (!setup) return int(QDialog::Rejected);
        // Recorded before the answer is applied, so seen holds what the form filled in, not what
        // the test typed.
        if (seen) {
            seen->dialog = &d;
            seen->parent = d.parentWidget();
            seen->active = setup->cbAlramActivated->isChecked();
            seen->time = setup->editTime->MaskedText();
            seen->freq = setup->cbFrequencies->currentText();
            seen->list.clear();
            for (int i = 0; i < setup->cbFrequencies->count(); ++i)
                seen->list << setup->cbFrequencies->itemText(i);
        }
        if (answer.active) setup->cbAlramActivated->setChecked(*answer.active);
        if (answer.time) setup->editTime->setText(*answer.time);
        if (answer.freq) setup->cbFrequencies->setEditText(*answer.freq);
        if (answer.whileOpen) answer.whileOpen();
        return answer.result;
    };
}

// Keeps only the port writes from the bus log, so an empty result means the card received nothing,
// even if it was read.
QStringList portWrites(const platform::RecordingBus& bus)
{
    QStringList out;
    for (const QString& l : bus.lines())
        if (l.startsWith(QLatin1String("out"))) out << l;
    return out;
}

// Stands in for the alarm clock's timer: runs the checks it arms on the fake clock until `until`,
// and records the clock's reading at each check that made it go off.
QList<QDateTime> runAlarmClock(MainFixture& f, const QDateTime& until)
{
    TAlarmClock* clock = f.form->AlarmClock;
    QSignalSpy spy(clock, &TAlarmClock::OnTimer);
    QList<QDateTime> wentOff;
    // Going off arms a new moment, so the pending check is asked for anew on each round. Checks
    // that fall exactly on until still run.
    while (f.clock.now() < until) {
        const int next = clock->nextCheckInMs();
        // A negative value means no check is pending. Time then jumps straight to the end, as
        // nothing could happen in between.
        if (next < 0) {
            f.clock.setNow(until);
            break;
        }
        const QDateTime checkAt = f.clock.now().addMSecs(next);
        // A check beyond the end stays pending and the clock stops at until, so a later call
        // carries on from there. Tests use this to stop just before the moment and look at the
        // state.
        if (checkAt > until) {
            f.clock.setNow(until);
            break;
        }
        f.clock.setNow(checkAt);
        // Comparing the signal count around Check() separates the check that made the alarm go off
        // from those that only armed another check.
        const qsizetype before = spy.count();
        clock->Check();
        if (spy.count() > before) wentOff << checkAt;
    }
    return wentOff;
}

// Everything the alarm owns, to show that a step changed none of it.
struct AlarmSnapshot {
    bool active;
    QDateTime time;
    double freq;
    bool checked;
    QDateTime timerMoment;
    bool timerEnabled;
    // Milliseconds counted from the current clock reading, so snapshots taken at different times
    // match only when no check is pending and the value is -1.
    int pendingCheck;
    TColor indicator;
    QStringList storeLog;

    // Reads each place that holds alarm state: the form's fields, the menu tick, the timer, the
    // indicator and the store's log. A new piece of alarm state needs a line here and in
    // compare().
    static AlarmSnapshot of(const MainFixture& f)
    {
        const TfrmMain& w = *f.form;
        return {w.AlarmState.FAlarmActive,
                ToQDateTime(w.AlarmState.FAlarmTime),
                w.AlarmState.FAlarmFreq,
                w.mnuAlarmActive->Checked(),
                ToQDateTime(w.AlarmClock->Alarm()),
                w.AlarmClock->Enabled(),
                w.AlarmClock->nextCheckInMs(),
                w.lblAlarmClock->ColorLeave(),
                f.settings.writeLog()};
    }
    // The object is the expected state and the argument the actual one. A failing QCOMPARE returns
    // from this function only, so the test is marked failed but its remaining lines still run.
    void compare(const AlarmSnapshot& now) const
    {
        QCOMPARE(now.active, active);
        QCOMPARE(now.time, time);
        QCOMPARE(now.freq, freq);
        QCOMPARE(now.checked, checked);
        QCOMPARE(now.timerMoment, timerMoment);
        QCOMPARE(now.timerEnabled, timerEnabled);
        QCOMPARE(now.pendingCheck, pendingCheck);
        QCOMPARE(now.indicator, indicator);
        QCOMPARE(now.storeLog, storeLog);
    }
};

} // namespace

class TestMainAlarm : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void dialogIsFilledFromTheAlarm()
    {
        MainFixture f;
        f.store("AlarmActive", 1);
        f.store("AlarmTime", "9:05:00 PM");
        f.store("AlarmFreq", "88.7");
        // Preset 3 repeats preset 1, and preset 4 repeats preset 2 in another case. The presets
        // not stored, 6 to 16, all read 101.100, so sixteen presets leave four list entries in
        // their first order.
        f.store("Preset1", " 95.800");
        f.store("Preset2", "fm4");
        f.store("Preset3", " 95.800");
        f.store("Preset4", "FM4");
        f.store("Preset5", "107.300");
        TfrmMain& w = f.start();
        Seen seen;
        answerWith(f, {QDialog::Rejected}, &seen);
        w.mnuAlarmSetup->Click();
        QCOMPARE(f.dialogs.execCount, 1);
        QCOMPARE(seen.parent, &w);
        QVERIFY(seen.active);
        // Stored "9:05:00 PM" and "88.7" appear in the fixed-width field forms, with a zero before
        // the hour and a blank before the frequency.
        QCOMPARE(seen.time, QStringLiteral("09:05 PM"));
        QCOMPARE(seen.freq, QStringLiteral(" 88.700"));
        QCOMPARE(seen.list, (QStringList{" 95.800", "fm4", "107.300", "101.100"}));
        QVERIFY(seen.dialog.isNull());

        // The indicator on the display opens the same dialog.
        w.show();
        // A real mouse click needs a window that is on the screen, so the test waits for it first.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.lblAlarmClock, Qt::LeftButton);
        QCOMPARE(f.dialogs.execCount, 2);
        QVERIFY(seen.dialog.isNull());
    }

    void confirmingArmsTheNextOccurrence_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("stored");
        QTest::newRow("a second before: today")
            << march(2, 7, 59, 59) << "08:00 AM" << march(2, 8, 0) << "8:00:00 AM";
        QTest::newRow("half a minute after: tomorrow")
            << march(2, 8, 0, 30) << "08:00 AM" << march(3, 8, 0) << "8:00:00 AM";
        QTest::newRow("exactly at it: tomorrow")
            << march(2, 8, 0) << "08:00 AM" << march(3, 8, 0) << "8:00:00 AM";
        // At 07:30 today's 00:15 is long past, so 12:15 AM means 3 March, while 12:15 PM is still
        // to come on the 2nd.
        QTest::newRow("12:15 AM is after midnight")
            << march(2, 7, 30) << "12:15 AM" << march(3, 0, 15) << "12:15:00 AM";
        QTest::newRow("12:15 PM is after noon")
            << march(2, 7, 30) << "12:15 PM" << march(2, 12, 15) << "12:15:00 PM";
        // The underscore is the mask's blank, so this is a user who left the first hour digit
        // empty. It is stored as 9:45:00 PM, in the same form as the rest.
        QTest::newRow("hour digit left blank")
            << march(2, 7, 30) << "_9:45 PM" << march(2, 21, 45) << "9:45:00 PM";
        QTest::newRow("lower-case letters")
            << march(2, 7, 30) << "11:59 pm" << march(2, 23, 59) << "11:59:00 PM";
    }
    void confirmingArmsTheNextOccurrence()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, typed);
        QFETCH(QDateTime, moment);
        QFETCH(QString, stored);
        // The stored form does not follow the user's locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        MainFixture f;
        TfrmMain& w = f.start();
        // The current station differs from the alarm station, so the check of the latched word
        // below can tell whether confirming tuned 88.3 again or jumped to 95.8 too early.
        w.TuneTo(88.3);
        w.Radio.Muted = true;
        w.RefreshDisplay();
        f.clock.setNow(now);
        // Drops the traffic from starting and tuning, so every port write found later comes from
        // the confirmation.
        f.bus.clear();
        Seen seen;
        answerWith(f, {QDialog::Accepted, true, typed, QStringLiteral(" 95.800")}, &seen);
        w.mnuAlarmSetup->Click();

        QVERIFY(w.AlarmState.FAlarmActive);
        QCOMPARE(ToQDateTime(w.AlarmState.FAlarmTime), moment);
        QCOMPARE(w.AlarmState.FAlarmFreq, 95.8);
        QVERIFY(w.mnuAlarmActive->Checked());
        QVERIFY(w.AlarmClock->Enabled());
        QCOMPARE(ToQDateTime(w.AlarmClock->Alarm()), moment);
        // Exactly these three values are written, in this order. The stored time is the time of
        // day without a date, and the frequency keeps its leading blank.
        QCOMPARE(f.settings.writeLog(),
                 (QStringList{"AlarmActive=1", "AlarmTime=" + stored, "AlarmFreq= 95.800"}));
        // The current station is tuned again: the mute indication goes, the indicator lights.
        QVERIFY(!portWrites(f.bus).isEmpty());
        QCOMPARE(f.card.latchedWord(), FrequencyWord(88.3));
        QVERIFY(!w.Radio.Muted);
        QVERIFY(w.lblMute->isHidden());
        QCOMPARE(w.lblAlarmClock->ColorLeave(), kLit);
        QCOMPARE(w.lblAlarmClock->ColorEnter(), kLit);
        QVERIFY(seen.dialog.isNull());
        QVERIFY(f.dialogs.messages.isEmpty());

        // And it goes off within a second after that moment, on the chosen station.
        const QList<QDateTime> wentOff = runAlarmClock(f, moment.addSecs(5));
        QCOMPARE(wentOff.size(), 1);
        // The alarm goes off once the moment has passed, not at it, hence the strict lower bound
        // and a tolerance of one second.
        QVERIFY(wentOff.first() > moment && wentOff.first() <= moment.addSecs(1));
        QCOMPARE(f.card.latchedWord(), FrequencyWord(95.8));
    }

    // Cancel and a time that is no time of day change nothing at all.
    void unconfirmedSetupChangesNothing_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancel after editing") << int(QDialog::Rejected) << "10:30 AM"
                                              << "";
        QTest::newRow("hour 00") << int(QDialog::Accepted) << "00:15 AM"
                                 << "'00:15 AM' is not a valid time.";
        QTest::newRow("hour 13") << int(QDialog::Accepted) << "13:15 PM"
                                 << "'13:15 PM' is not a valid time.";
        QTest::newRow("minute 60") << int(QDialog::Accepted) << "10:60 AM"
                                   << "'10:60 AM' is not a valid time.";
        // Enter confirms without leaving the field, so the mask has not refused these.
        QTest::newRow("second hour digit missing") << int(QDialog::Accepted) << "1_:30 PM"
                                                   << "'1 :30 PM' is not a valid time.";
        // After "10:3" the mask still holds four positions: a minute digit, the fixed space and
        // two letters. That is why the message shows four blanks before the quote.
        QTest::newRow("a minute digit and the letters missing")
            << int(QDialog::Accepted) << "10:3"
            << "'10:3    ' is not a valid time.";
    }
    void unconfirmedSetupChangesNothing()
    {
        QFETCH(int, result);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        MainFixture f;
        f.store("AlarmActive", 1);
        f.store("AlarmFreq", " 95.800");
        TfrmMain& w = f.start();
        // Confirming ends muting, so a mute that is still set afterwards shows that the handler
        // gave up before tuning.
        w.Radio.Muted = true;
        w.RefreshDisplay();
        const AlarmSnapshot before = AlarmSnapshot::of(f);
        f.bus.clear();
        Seen seen;
        QString shownText;
        answerWith(
            f,
            {result, false, typed, QStringLiteral("88.3"),
             [&] {
                 // Read while the dialog is open, since it is gone once the handler returns. The
                 // callback may use seen.dialog because answerWith() fills seen first.
                 shownText =
                     qobject_cast<TfrmAlarmSetup*>(seen.dialog.data())->editTime->MaskedText();
             }},
            &seen);
        w.mnuAlarmSetupClick();

        before.compare(AlarmSnapshot::of(f));
        QCOMPARE(f.stored("AlarmActive"), TValue(1));
        // The time was never stored, so even writing back the unchanged default would count as a
        // change.
        QVERIFY(!f.hasStored("AlarmTime"));
        QCOMPARE(f.stored("AlarmFreq"), TValue(" 95.800"));
        QVERIFY(portWrites(f.bus).isEmpty());
        QVERIFY(w.Radio.Muted);
        QVERIFY(seen.dialog.isNull());
        if (message.isEmpty()) {
            QVERIFY(f.dialogs.messages.isEmpty());
        } else {
            QCOMPARE(f.dialogs.texts(), QStringList{message});
            QCOMPARE(f.dialogs.messages.first().icon, TDialogs::Icon::Error);
            // The message must quote the field exactly as the user saw it, and unlike the
            // exception's own text it ends with a full stop.
            QCOMPARE(message, "'" + shownText + "' is not a valid time.");
        }
        // Still armed as before: it goes off at eight on the stored station.
        const QList<QDateTime> wentOff = runAlarmClock(f, march(2, 8, 0, 5));
        QCOMPARE(wentOff.size(), 1);
        QCOMPARE(f.card.latchedWord(), FrequencyWord(95.8));
    }

    void frequencyFieldIsStoredAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("freq");
        QTest::newRow("with a leading blank") << " 95.800" << 95.8;
        QTest::newRow("short form") << "88.3" << 88.3;
        // Text that is not entirely a number leaves the alarm on the 101.1 it had, so "95.8x" is
        // not read as 95.8. The store still receives the text as typed.
        QTest::newRow("not a number keeps the station") << "radio" << 101.1;
        QTest::newRow("trailing letters keep the station") << "95.8x" << 101.1;
        QTest::newRow("cleared keeps the station") << "" << 101.1;
    }
    void frequencyFieldIsStoredAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(double, freq);
        MainFixture f;
        TfrmMain& w = f.start();
        // No time is given, so the dialog's filled-in 08:00 AM is confirmed and the alarm stays on
        // 2 March at eight.
        answerWith(f, {QDialog::Accepted, true, std::nullopt, typed});
        w.mnuAlarmSetup->Click();
        QCOMPARE(w.AlarmState.FAlarmFreq, freq);
        QCOMPARE(f.stored("AlarmFreq"), TValue(typed));
        QCOMPARE(ToQDateTime(w.AlarmState.FAlarmTime), march(2, 8, 0));
        runAlarmClock(f, march(2, 8, 0, 5));
        QCOMPARE(f.card.latchedWord(), FrequencyWord(freq));
    }

    void confirmingWithTheBoxClearedSwitchesOff()
    {
        MainFixture f;
        f.store("AlarmActive", 1);
        TfrmMain& w = f.start();
        QVERIFY(w.AlarmClock->Enabled());
        QCOMPARE(w.lblAlarmClock->ColorLeave(), kLit);
        answerWith(f, {QDialog::Accepted, false, QStringLiteral("07:45 AM")});
        w.mnuAlarmSetup->Click();
        QVERIFY(!w.AlarmState.FAlarmActive);
        QVERIFY(!w.mnuAlarmActive->Checked());
        QVERIFY(!w.AlarmClock->Enabled());
        QCOMPARE(w.AlarmClock->nextCheckInMs(), -1);
        QCOMPARE(f.stored("AlarmActive"), TValue(0));
        // The new time is stored although the alarm is being switched off, so it is there when the
        // alarm is switched on again.
        QCOMPARE(f.stored("AlarmTime"), TValue("7:45:00 AM"));
        QCOMPARE(w.lblAlarmClock->ColorLeave(), kUnlit);
        QCOMPARE(w.lblAlarmClock->ColorEnter(), kUnlit);
        f.bus.clear();
        // Running to 09:00 the next day passes both the old time, 08:00, and the new one, 07:45,
        // and neither may go off.
        QVERIFY(runAlarmClock(f, march(3, 9, 0)).isEmpty());
        QVERIFY(portWrites(f.bus).isEmpty());
    }

    void failingStoreStillDestroysTheDialog()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        f.settings.setStoreFails(true);
        Seen seen;
        answerWith(f, {QDialog::Accepted, true}, &seen);
        // The handler is called directly, so the exception reaches the macro without passing
        // through Click(). The dialog must be destroyed on this way out as well.
        QVERIFY_THROWS_EXCEPTION(ERegistryException, w.mnuAlarmSetupClick());
        // Writes work again before the form and fixture are torn down at the end of the test.
        f.settings.setStoreFails(false);
        QCOMPARE(f.dialogs.execCount, 1);
        QVERIFY(seen.dialog.isNull());
    }

    void switchArmsTheNextOccurrenceAndDisarms()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        QCOMPARE(ToQDateTime(w.AlarmState.FAlarmTime), march(2, 8, 0));
        // Off for several days: switching on arms the coming eight o'clock, not a past one.
        f.clock.setNow(march(5, 9, 0));
        w.mnuAlarmActive->Click();
        QVERIFY(w.AlarmState.FAlarmActive);
        QVERIFY(w.mnuAlarmActive->Checked());
        QCOMPARE(f.stored("AlarmActive"), TValue(1));
        QCOMPARE(ToQDateTime(w.AlarmState.FAlarmTime), march(6, 8, 0));
        QVERIFY(w.AlarmClock->Enabled());
        QCOMPARE(ToQDateTime(w.AlarmClock->Alarm()), march(6, 8, 0));
        QCOMPARE(w.lblAlarmClock->ColorLeave(), kLit);

        w.mnuAlarmActive->Click();
        QVERIFY(!w.AlarmState.FAlarmActive);
        QVERIFY(!w.mnuAlarmActive->Checked());
        QCOMPARE(f.stored("AlarmActive"), TValue(0));
        QVERIFY(!w.AlarmClock->Enabled());
        QCOMPARE(w.lblAlarmClock->ColorLeave(), kUnlit);
        QCOMPARE(w.lblAlarmClock->ColorEnter(), kUnlit);
        // The switch writes nothing but the active flag. The moment it works out is not stored,
        // since the stored time of day is enough to find it again.
        QCOMPARE(f.settings.writeLog(), (QStringList{"AlarmActive=1", "AlarmActive=0"}));
        QVERIFY(runAlarmClock(f, march(7, 9, 0)).isEmpty());
    }

    void statusMessage_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::newRow("active, Shift") << true << int(Qt::LeftButton) << int(Qt::ShiftModifier)
                                       << "Alarm set for: Mar 2, 2026  8:5 AM";
        // Only Shift matters: a further modifier or another mouse button does not suppress the
        // message, while Ctrl alone does not bring it up.
        QTest::newRow("active, Shift+Ctrl, middle button")
            << true << int(Qt::MiddleButton) << int(Qt::ShiftModifier | Qt::ControlModifier)
            << "Alarm set for: Mar 2, 2026  8:5 AM";
        QTest::newRow("inactive, Shift")
            << false << int(Qt::LeftButton) << int(Qt::ShiftModifier) << "Alarm not active";
        // An empty text stands for no message at all.
        QTest::newRow("active, no Shift")
            << true << int(Qt::LeftButton) << int(Qt::NoModifier) << "";
        QTest::newRow("active, Ctrl")
            << true << int(Qt::LeftButton) << int(Qt::ControlModifier) << "";
    }
    void statusMessage()
    {
        QFETCH(bool, active);
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        MainFixture f;
        f.store("AlarmActive", active ? 1 : 0);
        f.store("AlarmTime", "8:05:00 AM");
        TfrmMain& w = f.start();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mousePress(w.LEDClock, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers),
                          QPoint(5, 5));
        QTest::mouseRelease(w.LEDClock, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers),
                            QPoint(5, 5));
        if (text.isEmpty()) {
            QVERIFY(f.dialogs.messages.isEmpty());
        } else {
            QCOMPARE(f.dialogs.texts(), QStringList{text});
            QCOMPARE(f.dialogs.messages.first().icon, TDialogs::Icon::None);
        }
        // The clock display must only show the status; unlike a click on the indicator it does not
        // open the setup dialog.
        QCOMPARE(f.dialogs.execCount, 0);
    }

    void goingOffTunesTheAlarmStation_data()
    {
        QTest::addColumn<bool>("onPreset");
        // The same numbers as the scan light's Tag: 0 is stopped, 1 scans down and 2 scans up.
        QTest::addColumn<int>("scan");
        QTest::addColumn<bool>("muted");
        QTest::newRow("muted on the preset of the alarm station") << true << 0 << true;
        QTest::newRow("scanning up") << false << 2 << false;
        QTest::newRow("muted while scanning down") << false << 1 << true;
    }
    void goingOffTunesTheAlarmStation()
    {
        QFETCH(bool, onPreset);
        QFETCH(int, scan);
        QFETCH(bool, muted);
        MainFixture f;
        f.store("AlarmActive", 1);
        f.store("AlarmFreq", " 95.800");
        f.store("Preset3", " 95.800");
        TfrmMain& w = f.start();
        if (onPreset) w.StereoButton1Click(w.StereoButton(3));
        if (scan == 2) w.btnScanUpClick();
        if (scan == 1) w.btnScanDownClick();
        // Three ticks get the scan under way, so the alarm has to interrupt a running scan rather
        // than one that was only just requested.
        for (int i = 0; scan != 0 && i < 3; ++i)
            w.TimerTimer();
        if (muted) w.btnMuteClick();
        QCOMPARE(w.StereoButton(3)->IsOn(), onPreset);
        QCOMPARE(w.ScanLight->Tag(), scan);
        QCOMPARE(w.Radio.Muted, muted);
        QCOMPARE(w.lblMute->isHidden(), !muted);
        // Muting switches the card's power off, so going off has to power it up again besides
        // tuning it.
        QCOMPARE(f.card.powered(), !muted);
        const int volume = f.card.volume();
        // Preparing the row may itself write settings, so the log and the stored key are compared
        // with this point and not with an empty store.
        const QStringList storeBefore = f.settings.writeLog();
        const auto storedBefore = f.settings.key(MainFixture::kKey);

        QVERIFY(runAlarmClock(f, march(2, 7, 59, 59)).isEmpty());
        const QList<QDateTime> wentOff = runAlarmClock(f, march(2, 8, 0, 5));
        QCOMPARE(wentOff.size(), 1);
        QVERIFY(wentOff.first() > march(2, 8, 0) && wentOff.first() <= march(2, 8, 0, 1));

        QVERIFY(f.card.powered());
        QCOMPARE(f.card.latchedWord(), FrequencyWord(95.8));
        QCOMPARE(f.card.volume(), volume);
        QCOMPARE(w.Tuner->frequency(), 95.8);
        QCOMPARE(w.LEDFreq->Caption(), QStringLiteral(" 95.800"));
        QVERIFY(!w.Radio.Muted);
        QVERIFY(w.lblMute->isHidden());
        QCOMPARE(w.ScanLight->Tag(), 0);
        QCOMPARE(w.ScanLight->FontColor(), kUnlit);
        // All sixteen buttons must be off, including preset 3 in the first row, although it holds
        // the very station the alarm tunes.
        for (int n = 1; n <= 16; ++n)
            QVERIFY2(!w.StereoButton(n)->IsOn(), qPrintable(QString::number(n)));
        // Armed again for the same time tomorrow, with nothing written to the store.
        QVERIFY(w.AlarmState.FAlarmActive);
        QCOMPARE(ToQDateTime(w.AlarmState.FAlarmTime), march(3, 8, 0));
        QVERIFY(w.AlarmClock->Enabled());
        QCOMPARE(ToQDateTime(w.AlarmClock->Alarm()), march(3, 8, 0));
        QCOMPARE(w.lblAlarmClock->ColorLeave(), kLit);
        QCOMPARE(f.settings.writeLog(), storeBefore);
        QCOMPARE(f.settings.key(MainFixture::kKey), storedBefore);
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(f.dialogs.execCount, 0);

        // The scan stays stopped on the alarm station while the periodic tick runs.
        f.bus.clear();
        // Ten ticks of 500 ms cover five seconds, during which a scan still running would write to
        // the card.
        for (int i = 0; i < 10; ++i) {
            f.clock.advance(500);
            w.TimerTimer();
        }
        QCOMPARE(w.ScanLight->Tag(), 0);
        QVERIFY(portWrites(f.bus).isEmpty());

        // The next morning it goes off again.
        w.TuneTo(101.1);
        const QList<QDateTime> nextDay = runAlarmClock(f, march(3, 8, 0, 5));
        QCOMPARE(nextDay.size(), 1);
        QVERIFY(nextDay.first() > march(3, 8, 0) && nextDay.first() <= march(3, 8, 0, 1));
        QCOMPARE(f.card.latchedWord(), FrequencyWord(95.8));
        QCOMPARE(ToQDateTime(w.AlarmClock->Alarm()), march(4, 8, 0));
    }

    void switchedOffBeforeTheMomentNothingHappens()
    {
        MainFixture f;
        f.store("AlarmActive", 1);
        f.store("AlarmFreq", " 95.800");
        TfrmMain& w = f.start();
        // Stops two seconds before the moment, with the alarm still armed, so the switch is what
        // prevents it from going off.
        QVERIFY(runAlarmClock(f, march(2, 7, 59, 58)).isEmpty());
        w.mnuAlarmActive->Click();
        QVERIFY(!w.AlarmState.FAlarmActive);
        // Taken after switching off. No check is pending in either snapshot, so they can match
        // although the clock moves on by twelve seconds.
        const AlarmSnapshot before = AlarmSnapshot::of(f);
        f.bus.clear();
        QVERIFY(runAlarmClock(f, march(2, 8, 0, 10)).isEmpty());
        // Even a stray check past the moment stays silent.
        w.AlarmClock->Check();
        QVERIFY(portWrites(f.bus).isEmpty());
        QCOMPARE(w.Tuner->frequency(), 101.1);
        before.compare(AlarmSnapshot::of(f));
    }

    // A machine asleep for days past the moment: the alarm goes off on waking and stays armed
    // for the next occurrence, not for a moment that is already past.
    void goingOffAfterALongSuspendStaysArmed()
    {
        MainFixture f;
        f.store("AlarmActive", 1);
        f.store("AlarmFreq", " 95.800");
        TfrmMain& w = f.start();
        QCOMPARE(ToQDateTime(w.AlarmState.FAlarmTime), march(2, 8, 0));
        // Set directly rather than through runAlarmClock(), which would run the checks on the way.
        // Four eight o'clocks, 2 to 5 March, pass unseen.
        f.clock.setNow(march(5, 12, 0));
        QSignalSpy spy(w.AlarmClock, &TAlarmClock::OnTimer);
        w.AlarmClock->Check();
        // The missed moments are not made up for one by one: a single check gives a single signal.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(w.Tuner->frequency(), 95.8);
        QCOMPARE(ToQDateTime(w.AlarmState.FAlarmTime), march(6, 8, 0));
        QVERIFY(w.AlarmClock->Enabled());
        QCOMPARE(ToQDateTime(w.AlarmClock->Alarm()), march(6, 8, 0));
        // Pins the exact instant: the check comes one millisecond after eight, the first reading
        // that lies past the moment.
        QCOMPARE(runAlarmClock(f, march(6, 8, 0, 5)),
                 QList<QDateTime>{march(6, 8, 0, 0).addMSecs(1)});
    }

    void goingOffWhileTheDialogIsOpen()
    {
        MainFixture f;
        f.store("AlarmActive", 1);
        f.store("AlarmFreq", " 95.800");
        TfrmMain& w = f.start();
        QVERIFY(runAlarmClock(f, march(2, 7, 59, 58)).isEmpty());
        // Both values are noted inside the callback, since confirming the dialog afterwards
        // replaces the armed moment.
        bool tunedWhileOpen = false;
        QDateTime armedWhileOpen;
        answerWith(f, {QDialog::Accepted, true, QStringLiteral("09:30 AM"),
                       QStringLiteral(" 88.300"), [&] {
                           // The modal loop runs the alarm clock's timer.
                           runAlarmClock(f, march(2, 8, 0, 2));
                           tunedWhileOpen = f.card.latchedWord() == FrequencyWord(95.8);
                           armedWhileOpen = ToQDateTime(w.AlarmClock->Alarm());
                       }});
        w.mnuAlarmSetup->Click();
        QVERIFY(tunedWhileOpen);
        QCOMPARE(armedWhileOpen, march(3, 8, 0));
        // Confirming afterwards arms the dialog's values; the station playing is tuned again.
        QCOMPARE(ToQDateTime(w.AlarmState.FAlarmTime), march(2, 9, 30));
        QCOMPARE(ToQDateTime(w.AlarmClock->Alarm()), march(2, 9, 30));
        QVERIFY(w.AlarmClock->Enabled());
        QCOMPARE(w.AlarmState.FAlarmFreq, 88.3);
        QCOMPARE(f.stored("AlarmTime"), TValue("9:30:00 AM"));
        // Confirming tunes the station now playing, 95.8 from the alarm that just went off. The
        // newly chosen 88.3 is heard only at 09:30.
        QCOMPARE(f.card.latchedWord(), FrequencyWord(95.8));
        const QList<QDateTime> wentOff = runAlarmClock(f, march(2, 9, 30, 5));
        QCOMPARE(wentOff.size(), 1);
        QCOMPARE(f.card.latchedWord(), FrequencyWord(88.3));
    }

    void restartArmsTheStoredAlarm_data()
    {
        QTest::addColumn<TValue>("active");
        QTest::addColumn<TValue>("time");
        QTest::addColumn<QDateTime>("moment");
        QTest::newRow("stored form, later today")
            << TValue(1) << TValue("8:00:00 AM") << march(2, 8, 0);
        QTest::newRow("default form") << TValue(1) << TValue("8:00 AM") << march(2, 8, 0);
        // An empty value means the setting is left out of the store, so the form has to fall back
        // on its default time of eight.
        QTest::newRow("no time stored") << TValue(1) << TValue() << march(2, 8, 0);
        // For 07:15 to move to the 3rd while 08:00 stays on the 2nd, the fixture's clock must
        // start on 2 March between those two times.
        QTest::newRow("earlier today: tomorrow")
            << TValue(1) << TValue("7:15:00 AM") << march(3, 7, 15);
        QTest::newRow("evening") << TValue(1) << TValue("9:05:30 PM") << march(2, 21, 5, 30);
        // An inactive alarm still gets its next moment worked out, but the timer stays off and the
        // indicator unlit.
        QTest::newRow("inactive") << TValue(0) << TValue("8:00:00 AM") << march(2, 8, 0);
    }
    void restartArmsTheStoredAlarm()
    {
        QFETCH(TValue, active);
        QFETCH(TValue, time);
        QFETCH(QDateTime, moment);
        const bool on = active == TValue(1);
        MainFixture f;
        f.store("AlarmActive", active);
        if (!time.isEmpty()) f.store("AlarmTime", time);
        f.store("AlarmFreq", " 95.800");
        TfrmMain& w = f.start();
        QCOMPARE(f.dialogs.execCount, 0);
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(w.AlarmState.FAlarmActive, on);
        QCOMPARE(w.mnuAlarmActive->Checked(), on);
        QCOMPARE(ToQDateTime(w.AlarmState.FAlarmTime), moment);
        QCOMPARE(w.AlarmClock->Enabled(), on);
        QCOMPARE(w.lblAlarmClock->ColorLeave(), on ? kLit : kUnlit);
        const QList<QDateTime> wentOff = runAlarmClock(f, moment.addSecs(5));
        QCOMPARE(wentOff.size(), on ? 1 : 0);
        // With the alarm inactive the card stays on 101.1, the station tuned at start, even after
        // the moment has passed.
        QCOMPARE(f.card.latchedWord(), FrequencyWord(on ? 95.8 : 101.1));
    }
};

// The form and its dialogs are widgets, so this test needs a full QApplication.
QTEST_MAIN(TestMainAlarm)
#include "tst_MainAlarm.moc"
