/*
 * Drives the alarm setup dialog with simulated key presses and mouse clicks, and checks its
 * layout, focus order, ways of closing and masked time field. A fresh dialog is built before every
 * test row and destroyed after it. Exceptions raised while an event is being delivered are caught
 * in the application object and collected as messages, which the refusal tests compare with the
 * expected text. A test that provokes such a message has to empty the list again, because the
 * check after each row demands an empty one.
 */
#include "alarm/form/MaskEdit.h"
#include "alarm/form/frm_AlarmSetup.h"
#include "platform/core/Exception.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace
{

// Stands in for the program's application object: what a handler raises ends up here.
class CatchingApplication : public QApplication
{
public:
    using QApplication::QApplication;

    // Events sent from inside a handler pass through here as well, so the innermost call catches
    // the exception and the code that sent the event carries on, told that it was not handled.
    // Types not derived from Exception are let through.
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const Exception& e) {
            raised.append(e.message());
            return false;
        }
    }

    // One entry per caught exception in order of arrival, so two refusals show as two equal
    // entries.
    QStringList raised;
};

CatchingApplication* app()
{
    // The cast holds because main creates the application object as a CatchingApplication.
    return static_cast<CatchingApplication*>(qApp);
}

// Compared as a whole string, so both blanks after the full stop count.
const QString kRefusal = QStringLiteral("Invalid input value.  Use escape key to abandon changes");

void pressOnFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The focus is looked up at each call, so consecutive presses follow it as it moves. Without
    // an active window there is no focus widget to receive the key.
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

} // namespace

class TestFrmAlarmSetup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void window();
    void opensOnOkAndTabsInOrder();
    void enterConfirms_data();
    void enterConfirms();
    void buttonsClose_data();
    void buttonsClose();
    void escapeDoesNotClose_data();
    void escapeDoesNotClose();
    void timeFieldFollowsTheMask();
    void leavingIncompleteTimeIsRefused_data();
    void leavingIncompleteTimeIsRefused();
    void escapeAbandonsChanges();

private:
    void openWithTime(const QString& text);

    std::unique_ptr<TfrmAlarmSetup> m_dialog;
};

void TestFrmAlarmSetup::init()
{
    // Messages left by a failed row must not fail the next one.
    app()->raised.clear();
    m_dialog = std::make_unique<TfrmAlarmSetup>();
}

void TestFrmAlarmSetup::cleanup()
{
    // Destroying the dialog before the comparison brings in anything raised during destruction,
    // also for rows that end with an incomplete time in the field.
    m_dialog.reset();
    QCOMPARE(app()->raised, QStringList());
}

void TestFrmAlarmSetup::openWithTime(const QString& text)
{
    // Set before the dialog opens, so this is the text the field holds when it first takes the
    // focus.
    m_dialog->editTime->setText(text);
    m_dialog->cbFrequencies->addItems({"101.100", " 88.700"});
    // Not one of the two list entries, so a test can tell by the count whether the typed text was
    // added.
    m_dialog->cbFrequencies->setEditText(QStringLiteral(" 95.000"));
    // Unlike exec(), open() returns at once and lets the test go on; the wait is needed because
    // focus, and with it the key presses, depends on an active window.
    m_dialog->open();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
}

void TestFrmAlarmSetup::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("GroupBox1") << "GroupBox1"
                               << "frmAlarmSetup" << QRect(0, 0, 234, 131) << "Details";
    // A width of -1 marks a row of which the position alone is compared, leaving the label's size
    // open.
    QTest::newRow("Label1") << "Label1"
                            << "GroupBox1" << QRect(25, 30, -1, -1) << "Freq.:";
    QTest::newRow("Label2") << "Label2"
                            << "GroupBox1" << QRect(25, 62, -1, -1) << "Time:";
    QTest::newRow("cbFrequencies") << "cbFrequencies"
                                   << "GroupBox1" << QRect(60, 25, 145, 21) << "";
    QTest::newRow("editTime") << "editTime"
                              << "GroupBox1" << QRect(60, 54, 66, 21) << "";
    QTest::newRow("cbAlramActivated") << "cbAlramActivated"
                                      << "GroupBox1" << QRect(60, 90, 97, 17) << "Alarm Activated";
    QTest::newRow("btnOK") << "btnOK"
                           << "frmAlarmSetup" << QRect(39, 145, 75, 25) << "OK";
    QTest::newRow("btnCancel") << "btnCancel"
                               << "frmAlarmSetup" << QRect(118, 145, 75, 25) << "Cancel";
}

void TestFrmAlarmSetup::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    const QWidget* w = m_dialog->findChild<QWidget*>(name);
    QVERIFY(w);
    // Positions are relative to the parent, so the expected geometry has a meaning only together
    // with the right parent.
    QCOMPARE(w->parentWidget()->objectName(), parentName);
    if (geometry.width() < 0)
        QCOMPARE(w->pos(), geometry.topLeft());
    else
        QCOMPARE(w->geometry(), geometry);
    // Captions are compared for labels, buttons and group boxes; the empty caption of the other
    // rows is not looked at.
    if (const auto* label = qobject_cast<const QLabel*>(w)) QCOMPARE(label->text(), caption);
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        QCOMPARE(button->text(), caption);
    if (const auto* box = qobject_cast<const QGroupBox*>(w)) QCOMPARE(box->title(), caption);
}

void TestFrmAlarmSetup::window()
{
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Alarm Setup"));
    QCOMPARE(m_dialog->size(), QSize(234, 178));
    // Equal limits mean that the user cannot resize the window.
    QCOMPARE(m_dialog->minimumSize(), m_dialog->maximumSize());
    const Qt::WindowFlags flags = m_dialog->windowFlags();
    QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint |
                       Qt::WindowContextHelpButtonHint)));
    QCOMPARE(m_dialog->font().pixelSize(), 11);
    QVERIFY(m_dialog->cbFrequencies->isEditable());
    QCOMPARE(m_dialog->editTime->EditMask(), QStringLiteral("!90:00> LL;1;_"));
    // The mask has eight positions: two hour digits, the colon, two minute digits, the blank and
    // two letters. The signs ! and > take up no position.
    QCOMPARE(m_dialog->editTime->maxLength(), 8);
    QVERIFY(m_dialog->btnOK->isDefault());
    QVERIFY(!m_dialog->btnCancel->isDefault());
}

void TestFrmAlarmSetup::opensOnOkAndTabsInOrder()
{
    openWithTime(QStringLiteral("08:30 PM"));
    // The list starts with the widget after OK and ends with OK, so the forward loop goes once
    // round the whole ring.
    const QList<QWidget*> order{m_dialog->btnCancel, m_dialog->cbAlramActivated,
                                m_dialog->cbFrequencies, m_dialog->editTime, m_dialog->btnOK};
    QCOMPARE(QApplication::focusWidget(), m_dialog->btnOK);
    for (QWidget* next : order) {
        pressOnFocus(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // The focus is on OK, the last entry, so going back starts at index 3, the time field, and
    // ends at index 0, Cancel. The signed index lets the loop stop at -1.
    for (qsizetype i = order.size() - 2; i >= 0; --i) {
        pressOnFocus(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), order.at(i));
    }
}

void TestFrmAlarmSetup::enterConfirms_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("on OK") << "btnOK";
    QTest::newRow("in the frequency field") << "cbFrequencies";
    QTest::newRow("in the time field") << "editTime";
    QTest::newRow("on the check box") << "cbAlramActivated";
}

void TestFrmAlarmSetup::enterConfirms()
{
    QFETCH(QString, focus);
    openWithTime(QStringLiteral("08:30 PM"));
    m_dialog->findChild<QWidget*>(focus)->setFocus(Qt::TabFocusReason);
    pressOnFocus(Qt::Key_Return);
    QTRY_VERIFY(!m_dialog->isVisible());
    // Whichever widget has the focus, Enter must act as the default button, OK.
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    // Enter in the frequency field confirms; it does not add the typed text to the list.
    QCOMPARE(m_dialog->cbFrequencies->count(), 2);
    QCOMPARE(m_dialog->cbFrequencies->currentText(), QStringLiteral(" 95.000"));
}

void TestFrmAlarmSetup::buttonsClose_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << "btnOK" << int(QDialog::Accepted);
    QTest::newRow("Cancel") << "btnCancel" << int(QDialog::Rejected);
}

void TestFrmAlarmSetup::buttonsClose()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    openWithTime(QStringLiteral("08:30 PM"));
    // open() leaves the result at 0, which equals Rejected, so without this the Cancel row would
    // match even if the click set nothing. It has to come after the dialog is opened.
    m_dialog->setResult(-1);
    QTest::mouseClick(m_dialog->findChild<QPushButton*>(button), Qt::LeftButton);
    QTRY_VERIFY(!m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), result);
}

void TestFrmAlarmSetup::escapeDoesNotClose_data()
{
    // Takes over the focus column together with its four rows, so a row added there is tested with
    // Escape too.
    enterConfirms_data();
    QTest::newRow("on Cancel") << "btnCancel";
}

void TestFrmAlarmSetup::escapeDoesNotClose()
{
    QFETCH(QString, focus);
    openWithTime(QStringLiteral("08:30 PM"));
    m_dialog->findChild<QWidget*>(focus)->setFocus(Qt::TabFocusReason);
    pressOnFocus(Qt::Key_Escape);
    // QDialog by default rejects on Escape. Pending events are handled first, so that a close
    // still in the queue would show in the next check.
    QCoreApplication::processEvents();
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->result(), 0);
    QCOMPARE(m_dialog->editTime->text(), QStringLiteral("08:30 PM"));
}

void TestFrmAlarmSetup::timeFieldFollowsTheMask()
{
    openWithTime(QString());
    TMaskEdit* edit = m_dialog->editTime;
    edit->setFocus(Qt::TabFocusReason);
    // The digits fill 07 and 45 across the colon, p and m land behind the blank in upper case, and
    // x and 9 are dropped because all eight positions are taken.
    QTest::keyClicks(edit, QStringLiteral("0745pmx9"));
    QCOMPARE(edit->text(), QStringLiteral("07:45 PM"));

    // The optional hour digit may stay empty; the separator and the blank are part of the text.
    edit->setText(QString());
    // Starting at position 1 leaves the optional digit at position 0 empty, so 9 becomes the
    // second hour digit.
    edit->setCursorPosition(1);
    QTest::keyClicks(edit, QStringLiteral("945am"));
    QCOMPARE(edit->text(), QStringLiteral("9:45 AM"));
    QCOMPARE(edit->MaskedText(), QStringLiteral(" 9:45 AM"));
    QVERIFY(edit->hasAcceptableInput());

    QTest::keyClick(edit, Qt::Key_Home);
    // Position 0 takes a digit, so the letter is refused and the text stays.
    QTest::keyClicks(edit, QStringLiteral("a"));
    QCOMPARE(edit->text(), QStringLiteral("9:45 AM"));

    // An empty required position shows as a blank where text() would close the gap.
    edit->setText(QString());
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, QStringLiteral("1"));
    // Skips position 1, a required digit. The 3 and 0 go to positions 3 and 4 and the p to
    // position 6, which leaves position 7 empty as well; either gap makes the input unacceptable.
    edit->setCursorPosition(3);
    QTest::keyClicks(edit, QStringLiteral("30p"));
    QCOMPARE(edit->text(), QStringLiteral("1:30 P"));
    QCOMPARE(edit->MaskedText(), QStringLiteral("1 :30 P "));
    QVERIFY(!edit->hasAcceptableInput());
}

void TestFrmAlarmSetup::leavingIncompleteTimeIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<bool>("refused");
    QTest::newRow("minute digit missing") << "083" << 0 << true;
    QTest::newRow("letters missing") << "0830" << 0 << true;
    QTest::newRow("one letter missing") << "0830p" << 0 << true;
    QTest::newRow("complete") << "0830pm" << 0 << false;
    // With the cursor at 1 the keys fill positions 1 to 7, and the empty position 0 is allowed.
    QTest::newRow("complete, optional digit empty") << "830pm" << 1 << false;
}

void TestFrmAlarmSetup::leavingIncompleteTimeIsRefused()
{
    QFETCH(QString, typed);
    QFETCH(int, cursor);
    QFETCH(bool, refused);
    openWithTime(QString());
    TMaskEdit* edit = m_dialog->editTime;
    edit->setFocus(Qt::TabFocusReason);
    edit->setCursorPosition(cursor);
    QTest::keyClicks(edit, typed);
    pressOnFocus(Qt::Key_Tab);
    if (refused) {
        // Comparing the whole list also shows that one attempt to leave raises exactly one
        // message.
        QCOMPARE(app()->raised, QStringList{kRefusal});
        QCOMPARE(QApplication::focusWidget(), edit);
        app()->raised.clear();
        // Still refused on a second try, and by a click elsewhere.
        pressOnFocus(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), edit);
        QTest::mouseClick(m_dialog->cbAlramActivated, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), edit);
        // One message each for the Backtab and the click.
        QCOMPARE(app()->raised, (QStringList{kRefusal, kRefusal}));
        app()->raised.clear();
    } else {
        // OK follows the time field in the tab order; that nothing was raised is checked in
        // cleanup.
        QCOMPARE(QApplication::focusWidget(), m_dialog->btnOK);
    }
    QVERIFY(m_dialog->isVisible());
}

void TestFrmAlarmSetup::escapeAbandonsChanges()
{
    openWithTime(QStringLiteral("08:30 PM"));
    TMaskEdit* edit = m_dialog->editTime;
    edit->setFocus(Qt::TabFocusReason);
    edit->setCursorPosition(3);
    // Empties position 3 without moving the 0 at position 4 up, so 08:30 PM reads 08:0 PM and
    // lacks a required digit.
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->text(), QStringLiteral("08:0 PM"));
    pressOnFocus(Qt::Key_Tab);
    QCOMPARE(app()->raised, QStringList{kRefusal});
    app()->raised.clear();

    // The text returns to what it was when the field took the focus, not to the refused one.
    pressOnFocus(Qt::Key_Escape);
    QCOMPARE(edit->text(), QStringLiteral("08:30 PM"));
    QVERIFY(m_dialog->isVisible());
    // The restored time is complete, so the same key that was refused before now moves the focus
    // on.
    pressOnFocus(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_dialog->btnOK);

    // A field the user did not touch may be left even when it is incomplete.
    edit->setText(QStringLiteral("08:"));
    edit->setFocus(Qt::TabFocusReason);
    pressOnFocus(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_dialog->btnOK);
}

int main(int argc, char** argv)
{
    // Created by hand because QTEST_MAIN would set up a plain QApplication, which does not collect
    // exceptions. It must exist before the first dialog is built.
    CatchingApplication application(argc, argv);
    TestFrmAlarmSetup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_frmAlarmSetup.moc"
