/*
 * Checks the real system metrics and input state against a running Qt application, and the fake
 * metrics beside them so that tests built on the fake see the same fixed values. The fixed numbers
 * come from one table that both must match, while the screen's size and work area are compared
 * with Qt's primary screen. Key and button state is read by a probe widget inside its press
 * handler, because that is the moment at which callers ask for it.
 */
#include "fakes/FakeSystemMetrics.h"
#include "platform/shell/InputState.h"
#include "platform/shell/SystemMetrics.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

using namespace platform::sm;
using namespace platform::vk;

namespace
{

// Records what the input state reports while a press is being handled.
class PressProbe : public QWidget
{
public:
    // Each press overwrites all of these, so they describe the latest press only.
    bool leftDown = false;
    bool rightDown = false;
    bool shiftDown = false;
    bool controlDown = false;
    QPoint pos;

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        const platform::InputState& in = platform::inputState();
        // Mouse buttons are asked for through AsyncKeyDown, modifiers through KeyDown.
        leftDown = in.AsyncKeyDown(VK_LBUTTON);
        rightDown = in.AsyncKeyDown(VK_RBUTTON);
        shiftDown = in.KeyDown(VK_SHIFT);
        controlDown = in.KeyDown(VK_CONTROL);
    }
};

} // namespace

// The real metrics and input state, as the window system and toolkit provide them.
class tst_PlatformWindow : public QObject
{
    Q_OBJECT

private slots:
    void classicMetrics_data();
    void classicMetrics();
    void screenFromPrimaryScreen();
    void inputStateDuringPress();
    void activeWindow();
};

void tst_PlatformWindow::classicMetrics_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");

    QTest::newRow("SM_CYCAPTION") << SM_CYCAPTION << 18;
    QTest::newRow("SM_CXFRAME") << SM_CXFRAME << 4;
    QTest::newRow("SM_CYFRAME") << SM_CYFRAME << 4;
    QTest::newRow("SM_CXBORDER") << SM_CXBORDER << 1;
    QTest::newRow("SM_CYBORDER") << SM_CYBORDER << 1;
    QTest::newRow("SM_CXVSCROLL") << SM_CXVSCROLL << 16;
    QTest::newRow("SM_CYHSCROLL") << SM_CYHSCROLL << 16;
    QTest::newRow("SM_CXDOUBLECLK") << SM_CXDOUBLECLK << 4;
    QTest::newRow("SM_CYDOUBLECLK") << SM_CYDOUBLECLK << 4;
    QTest::newRow("SM_SWAPBUTTON") << SM_SWAPBUTTON << 0;
    // An index that is not known answers 0 rather than failing.
    QTest::newRow("unknown index") << 9999 << 0;
}

void tst_PlatformWindow::classicMetrics()
{
    QFETCH(int, index);
    QFETCH(int, value);
    QCOMPARE(platform::systemMetrics().GetSystemMetrics(index), value);
    QCOMPARE(platform::FakeSystemMetrics().GetSystemMetrics(index), value);
}

void tst_PlatformWindow::screenFromPrimaryScreen()
{
    const platform::SystemMetrics& m = platform::systemMetrics();
    const QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    QCOMPARE(m.GetSystemMetrics(SM_CXSCREEN), screen->geometry().width());
    QCOMPARE(m.GetSystemMetrics(SM_CYSCREEN), screen->geometry().height());
    QCOMPARE(m.WorkArea(), screen->availableGeometry());
    QVERIFY(m.DragFullWindows());

    platform::FakeSystemMetrics fake;
    // Until a work area is set, the fake's follows its screen size.
    fake.setScreenSize(1280, 1024);
    QCOMPARE(fake.GetSystemMetrics(SM_CXSCREEN), 1280);
    QCOMPARE(fake.WorkArea(), QRect(0, 0, 1280, 1024));
    fake.setWorkArea(QRect(0, 49, 1280, 975));
    // Once set, the work area stays put: a later change of screen size must not reset or clip it,
    // even though 1280 is now wider than the screen.
    fake.setScreenSize(1024, 768);
    QCOMPARE(fake.WorkArea(), QRect(0, 49, 1280, 975));
}

void tst_PlatformWindow::inputStateDuringPress()
{
    PressProbe probe;
    probe.resize(100, 100);
    probe.show();
    // The simulated clicks need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&probe));

    QTest::mousePress(&probe, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 10));
    // The press is delivered before mousePress returns, so the fields are already filled.
    QVERIFY(probe.leftDown);
    QVERIFY(!probe.rightDown);
    QVERIFY(probe.shiftDown);
    QVERIFY(!probe.controlDown);
    QTest::mouseRelease(&probe, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 10));
    // Asked outside any handler, the state must have gone back with the release.
    QVERIFY(!platform::inputState().AsyncKeyDown(VK_LBUTTON));

    QTest::mousePress(&probe, Qt::RightButton, Qt::ControlModifier, QPoint(10, 10));
    QVERIFY(!probe.leftDown);
    QVERIFY(probe.rightDown);
    QVERIFY(!probe.shiftDown);
    QVERIFY(probe.controlDown);
    QTest::mouseRelease(&probe, Qt::RightButton, Qt::ControlModifier, QPoint(10, 10));
}

void tst_PlatformWindow::activeWindow()
{
    QWidget window;
    window.resize(100, 100);
    window.show();
    window.activateWindow();
    // Activation is up to the window system and may come later, so it is awaited.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(platform::inputState().ActiveWindow(), &window);
}

QTEST_MAIN(tst_PlatformWindow)
#include "tst_PlatformWindow.moc"
