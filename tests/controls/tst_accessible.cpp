// The controls as assistive technology and the keyboard meet them: roles, names, states, the
// read-outs' text and its change events; Space and the arrow keys; the focus rectangle that only
// the keyboard shows.
#include "ControlsTestSupport.h"
#include "controls/Accessible.h"
#include "controls/LCD_Lab.h"
#include "controls/LcdFont.h"
#include "controls/SpeedButton.h"
#include "controls/Stereo.h"
#include "controls/UpDown.h"

#include "controls/Accessible.h"

#include <QAccessible>
#include <QDialog>
#include <QSignalSpy>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

using namespace testsupport;

namespace
{

// Qt's update handler is a plain function and carries no context, so what it sees is kept in
// globals. They are emptied before each test of TestAccessible.
QList<QAccessible::Event> gEvents;
QList<QString> gTexts;

// Notes the type of every event, but the text only of TextUpdated, the one type for which the cast
// is valid. A test can so count changes by the size of gTexts.
void recordEvent(QAccessibleEvent* event)
{
    gEvents.append(event->type());
    if (event->type() == QAccessible::TextUpdated)
        gTexts.append(static_cast<QAccessibleTextUpdateEvent*>(event)->textInserted());
}

} // namespace

// Checks the controls through the interfaces that Qt hands to assistive technology, and through
// key events sent to the widgets. initTestCase() installs the recorder and turns accessibility on
// once; init() clears the records, so each test sees only its own events.
class TestAccessible : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QApplication::setPalette(TestPalette());
        QAccessible::installUpdateHandler(recordEvent);
        // Events flow only while the platform's accessibility is on, as a screen reader turns it.
        QPlatformAccessibility* platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility();
        // A skip in initTestCase() skips all tests of this class, as does a failure of the check
        // below; without active accessibility the event checks would mean nothing.
        if (!platform) QSKIP("this platform has no accessibility");
        platform->setActive(true);
        QVERIFY(QAccessible::isActive());
    }
    void init()
    {
        gEvents.clear();
        gTexts.clear();
    }

    // The name comes from the tag (5 gives "Preset 5"), the description from the hint without its
    // leading blank, and the checked state from the lamp.
    void presetButtonIsANamedPushButtonWithItsLampChecked()
    {
        QWidget top;
        auto* b = new TStereoButton(&top);
        b->setTag(5);
        b->setHint(QStringLiteral(" 95.800"));
        // Qt keeps the interface and deletes it with the widget, so the tests never delete it.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::PushButton);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Preset 5"));
        QCOMPARE(a->text(QAccessible::Description), QStringLiteral("95.800"));
        // A caption on the face names the station; its accelerator mark is not read out.
        b->setCaption(QStringLiteral("R&adio && Co"));
        // The single & is dropped, the doubled one is read as one &, and the trimmed hint follows
        // after a comma.
        QCOMPARE(a->text(QAccessible::Description), QStringLiteral("Radio & Co, 95.800"));
        QVERIFY(a->state().checkable);
        QVERIFY(!a->state().checked);
        b->setIsOn(true);
        QVERIFY(a->state().checked);
        QVERIFY(gEvents.contains(QAccessible::StateChanged));
        // Pressing it through assistive technology clicks it as the mouse does.
        QSignalSpy downs(b, &TStereoButton::OnMouseDown), ups(b, &TStereoButton::OnMouseUp);
        // One action must give a whole click, one down and one up, and not leave the button held.
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(downs.size(), 1);
        QCOMPARE(ups.size(), 1);
    }

    void readOutGivesItsTextAndTellsEachChange()
    {
        QWidget top;
        auto* l = new TLCDLabel(&top);
        l->setAccessibleName(QStringLiteral("Frequency"));
        l->setCaption(QStringLiteral(" 95.800"));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(l);
        QCOMPARE(a->role(), QAccessible::StaticText);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Frequency"));
        QCOMPARE(a->text(QAccessible::Value), QStringLiteral("95.800"));
        QVERIFY(a->textInterface());
        QCOMPARE(a->textInterface()->text(0, -1), QStringLiteral("95.800"));
        // The caption has seven characters; the blank in front is not counted. Index 0 of the
        // accessible text is therefore index 1 of the caption, which is why cell 1 is compared
        // below, in screen coordinates.
        QCOMPARE(a->textInterface()->characterCount(), 6);
        // The first shown character sits in the second cell, after the blank.
        const QRect cell1 = lcd::Layout(l->TextLength(), l->PixelSpacing()).cellRect(1);
        QCOMPARE(a->textInterface()->characterRect(0),
                 QRect(l->mapToGlobal(cell1.topLeft()), cell1.size()));
        // Drops what the first caption reported, so the list below holds only the new text.
        gTexts.clear();
        l->setCaption(QStringLiteral("101.100"));
        QCOMPARE(gTexts, QList<QString>{QStringLiteral("101.100")});
        // An unchanged text tells nothing.
        l->setCaption(QStringLiteral("101.100"));
        QCOMPARE(gTexts.size(), 1);
    }

    // Child 0 is the btNext arrow and child 1 the btPrev arrow. Each must lead back to the same
    // parent and index, since assistive technology walks the tree both ways.
    void arrowsAreNamedButtonsThatStep()
    {
        QWidget top;
        auto* u = new TUpDown(&top);
        u->setOrientation(TUDOrientation::udHorizontal);
        u->resize(107, 16);
        u->setAccessibleName(QStringLiteral("Tune"));
        u->setArrowNames(QStringLiteral("Tune up"), QStringLiteral("Tune down"));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(u);
        QCOMPARE(a->role(), QAccessible::SpinBox);
        QCOMPARE(a->childCount(), 2);
        QSignalSpy clicks(u, &TUpDown::OnClick);
        const struct {
            int index;
            const char* name;
            TUDBtnType button;
        } rows[] = {{0, "Tune up", TUDBtnType::btNext}, {1, "Tune down", TUDBtnType::btPrev}};
        for (const auto& row : rows) {
            QAccessibleInterface* arrow = a->child(row.index);
            QVERIFY(arrow);
            QCOMPARE(arrow->role(), QAccessible::PushButton);
            QCOMPARE(arrow->text(QAccessible::Name), QLatin1String(row.name));
            QCOMPARE(arrow->parent(), a);
            QCOMPARE(a->indexOfChild(arrow), row.index);
            arrow->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            // The spy keeps all clicks, so the newest one belongs to this arrow. The total of 2
            // after the loop shows that one action makes one click.
            QCOMPARE(clicks.last().at(0).value<TUDBtnType>(), row.button);
        }
        QCOMPARE(clicks.size(), 2);
    }

    void speedButtonsAreNamedByWhatTheyDo()
    {
        QWidget top;
        // These two live on the stack and have a parent. Declared after top, they are destroyed
        // first and take themselves off its child list; in the other order top would delete them
        // as well. They get no accessible name here, so the names are the controls' own.
        TSpeedButton mute(TGlyphKind::Speaker, &top), off(TGlyphKind::Power, &top);
        QCOMPARE(QAccessible::queryAccessibleInterface(&mute)->text(QAccessible::Name),
                 QStringLiteral("Mute"));
        QCOMPARE(QAccessible::queryAccessibleInterface(&off)->text(QAccessible::Name),
                 QStringLiteral("Turn off"));
    }

    // Space on a preset button is the left mouse button: down on the press, a click and up on
    // the release; the key's own repeat adds nothing while it is held.
    void spaceOnAPresetButtonPressesAndReleases()
    {
        QWidget top;
        auto* b = new TStereoButton(&top);
        b->resize(23, 17);
        QStringList log;
        connect(b, &TStereoButton::OnMouseDown, this, [&] { log << QStringLiteral("down"); });
        connect(b, &TStereoButton::OnClick, this, [&] { log << QStringLiteral("click"); });
        connect(b, &TStereoButton::OnMouseUp, this, [&] { log << QStringLiteral("up"); });
        // The event goes straight to the button, so it needs neither focus nor a visible window.
        QTest::sendKeyEvent(QTest::Press, b, Qt::Key_Space, ' ', Qt::NoModifier);
        QCOMPARE(b->PressState(), TButtonState::bsDown);
        // The last argument marks the event as auto-repeat, which the log must not show as a
        // second "down".
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                         true);
        QApplication::sendEvent(b, &repeat);
        QCOMPARE(log, QStringList{QStringLiteral("down")});
        QTest::sendKeyEvent(QTest::Release, b, Qt::Key_Space, ' ', Qt::NoModifier);
        // The click comes before the up, and the lamp is on afterwards although nothing here
        // called setIsOn().
        QCOMPARE(log, (QStringList{"down", "click", "up"}));
        QCOMPARE(b->PressState(), TButtonState::bsUp);
        QVERIFY(b->IsOn());
        // A release with no press before it does nothing.
        QTest::sendKeyEvent(QTest::Release, b, Qt::Key_Return, '\r', Qt::NoModifier);
        QCOMPARE(log.size(), 3);
    }

    // Where steps is false the key lies across the control's axis and must do nothing; the button
    // column is then not compared.
    void arrowKeysAlongTheAxisPressTheArrows_data()
    {
        QTest::addColumn<TUDOrientation>("orientation");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("steps");
        QTest::addColumn<TUDBtnType>("button");
        const auto h = TUDOrientation::udHorizontal, v = TUDOrientation::udVertical;
        QTest::newRow("horizontal right") << h << int(Qt::Key_Right) << true << TUDBtnType::btNext;
        QTest::newRow("horizontal left") << h << int(Qt::Key_Left) << true << TUDBtnType::btPrev;
        QTest::newRow("horizontal up") << h << int(Qt::Key_Up) << false << TUDBtnType::btNext;
        QTest::newRow("vertical up") << v << int(Qt::Key_Up) << true << TUDBtnType::btNext;
        QTest::newRow("vertical down") << v << int(Qt::Key_Down) << true << TUDBtnType::btPrev;
        QTest::newRow("vertical right") << v << int(Qt::Key_Right) << false << TUDBtnType::btNext;
    }
    void arrowKeysAlongTheAxisPressTheArrows()
    {
        QFETCH(TUDOrientation, orientation);
        QFETCH(int, key);
        QFETCH(bool, steps);
        QFETCH(TUDBtnType, button);
        TUpDown u;
        u.setOrientation(orientation);
        // Position 1 between 0 and 2 leaves room for a step either way, so a limit cannot be the
        // reason for a missing click.
        u.setMin(0);
        u.setMax(2);
        u.setPosition(1);
        QSignalSpy clicks(&u, &TUpDown::OnClick);
        QTest::sendKeyEvent(QTest::Press, &u, Qt::Key(key), QString(), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, &u, Qt::Key(key), QString(), Qt::NoModifier);
        QCOMPARE(clicks.size(), steps ? 1 : 0);
        if (steps) QCOMPARE(clicks.at(0).at(0).value<TUDBtnType>(), button);
    }

    // The dotted rectangle shows for a Tab into the control, never for focus given otherwise,
    // so the panel looks as before to a user of the mouse.
    void focusRectangleOnlyForTheKeyboard()
    {
        QWidget top;
        top.resize(100, 60);
        auto* b = new TStereoButton(&top);
        b->setGeometry(10, 10, 23, 17);
        auto* other = new TStereoButton(&top);
        other->setGeometry(40, 10, 23, 17);
        top.show();
        top.activateWindow();
        // Widgets get focus, and hasFocus() is true, only in an active window, so the test waits
        // for that first.
        QVERIFY(QTest::qWaitForWindowActive(&top));
        // Focus is parked on the other button, so that the picture taken next shows b without
        // focus.
        other->setFocus(Qt::OtherFocusReason);
        const QImage plain = b->grab().toImage();
        b->setFocus(Qt::OtherFocusReason);
        QVERIFY(b->hasFocus());
        QCOMPARE(b->grab().toImage(), plain);
        // Focus has to leave b first: setFocus() on a widget that already has it does nothing, and
        // the Tab reason would never arrive.
        other->setFocus(Qt::OtherFocusReason);
        b->setFocus(Qt::TabFocusReason);
        const QImage cued = b->grab().toImage();
        QVERIFY(cued != plain);
        // Every other pixel of the frame inside the bevel, in the frame colour.
        QCOMPARE(cued.pixelColor(3, 3), Frame());
        QCOMPARE(cued.pixelColor(4, 3), plain.pixelColor(4, 3));
        // Losing focus must also remove the rectangle and give back the plain picture pixel by
        // pixel.
        other->setFocus(Qt::OtherFocusReason);
        QCOMPARE(b->grab().toImage(), plain);
    }
};

// The program's own windows: the bar is a window, a dialog of the program stays a dialog.
class TTestBar : public QWidget
{
    Q_OBJECT
};
// Q_OBJECT gives this class and TTestBar meta-objects of their own, so accessibility code meets
// them under their own class names and not as QDialog and QWidget.
class TTestDialog : public QDialog
{
    Q_OBJECT
};

class TestAccessibleWindows : public QObject
{
    Q_OBJECT
private slots:
    void windowsKeepTheirKind()
    {
        // Installed before the first query, because Qt keeps the interface it has once made for an
        // object.
        InstallControlsAccessibility();
        TTestBar bar;
        TTestDialog dialog;
        QCOMPARE(QAccessible::queryAccessibleInterface(&bar)->role(), QAccessible::Window);
        QCOMPARE(QAccessible::queryAccessibleInterface(&dialog)->role(), QAccessible::Dialog);
    }
};

// QTEST_MAIN runs a single test object, so the two classes need a main of their own. The |
// evaluates both sides, so a failure in one class does not keep the other from running, and the
// result is zero only if both passed.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestAccessible controls;
    TestAccessibleWindows windows;
    return QTest::qExec(&controls, argc, argv) | QTest::qExec(&windows, argc, argv);
}
#include "tst_accessible.moc"
