/*
 * Drives a real TAppBar through its life: creation, floating, docking, dragging, auto-hide,
 * z-order, sliding and destruction. Before each test a new bar is built on a fake screen, a fake
 * key state and a stepping clock, and no shell is handed over, so docking and auto-hide take their
 * shell-less paths. ProbeBar logs each edge application and auto-hide refusal, and the tests
 * compare that log with the bar's rectangles and style bits. The usual order is CreateBarWindow,
 * configureAsRadio, ApplyEdge, then showCreated where real mouse events are needed. Creation also
 * posts an end-of-move pass that runs when events are processed, so several tests wait for it or
 * count on it still being queued.
 */
#include "AppBarTestSupport.h"
#include "SteppingClock.h"
#include "appbar/form/AppBar.h"
#include "fakes/FakeInputState.h"
#include "fakes/FakeSystemMetrics.h"
#include "platform/core/Clock.h"
#include "platform/shell/InputState.h"
#include "platform/shell/SystemMetrics.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace appbar;
using E = TAppBarEdge;
using platform::vk::VK_LBUTTON;

namespace
{

// One logged application of an edge. The defaulted comparison lets a test check a whole log with
// one QCOMPARE, order included.
struct EdgeCall {
    bool duringMove;
    TAppBarEdge edge;
    bool operator==(const EdgeCall&) const = default;
};

// The bar with its reactions recorded.
class ProbeBar : public TAppBar
{
public:
    using TAppBar::TAppBar;

    // Grows from creation onwards, so tests clear it just before the step whose calls they want to
    // count.
    QList<EdgeCall> edgeCalls;
    int refusals = 0;

    // Opens the protected reaction to styleRule. The qualified call goes past the override below,
    // so nothing is logged.
    void callEdgeChanged(bool duringMove, TAppBarEdge edge)
    {
        TAppBar::EdgeChanged(duringMove, edge);
    }

protected:
    // Logs before the base class reacts, so a call nested inside that reaction would follow its
    // cause in the list.
    void EdgeChanged(bool duringMove, TAppBarEdge edge) override
    {
        edgeCalls.append({duringMove, edge});
        TAppBar::EdgeChanged(duringMove, edge);
    }
    // The base version is not called, so the AutoHide reset that autoHideRefusedWithoutShell sees
    // comes from the caller of this hook.
    void AutoHideRefused() override { ++refusals; }
};

// More than one bit, so tests compare the masked style with the whole constant; a non-zero check
// would pass with half of it set.
constexpr quint32 kCaptionBits = WS_CAPTION | WS_SYSMENU;

} // namespace

// Qt Test calls init and cleanup around each test run, and around each row where a _data function
// supplies rows, so no bar state passes from one to the next.
class tst_AppBar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void initialState();
    void creationPostsEndOfMovePass();
    void floatingGeometry();
    void sizeHeldWithinTrackingLimits();
    void captionFollowsStyleBits();
    void applyFloatPlacesAtFloatBounds();
    void styleRule_data();
    void styleRule();
    void dragMovesFloatingBar();
    void dragDocksAndTearsOff();
    void pressOnControlOrWithOtherButtonDoesNotMove();
    void closeBox();
    void dockedWithoutShell_data();
    void dockedWithoutShell();
    void autoHideRefusedWithoutShell();
    void zOrderAndCallbackCodes();
    void slideFrames();
    void slideJumps_data();
    void slideJumps();
    void destroyRemovesBar();

private:
    // The main window's configuration: 770 x 67 floating, 49 thick docked, top, bottom and
    // floating allowed, no user sizing.
    void configureAsRadio();
    // Shows the bar with its posted end-of-move pass done.
    void showCreated();
    // Takes a screen position, so one drag can be written as fixed points while the bar itself
    // moves.
    void dragTo(QPoint global);

    // The bar works on these three fakes by reference, which is why a test can change them after
    // construction. Members are destroyed in reverse order, so the bar has to stay declared last.
    std::unique_ptr<platform::FakeSystemMetrics> metrics;
    std::unique_ptr<platform::FakeInputState> input;
    std::unique_ptr<SteppingClock> clock;
    std::unique_ptr<ProbeBar> bar;
};

void tst_AppBar::init()
{
    metrics = std::make_unique<platform::FakeSystemMetrics>();
    input = std::make_unique<platform::FakeInputState>();
    clock = std::make_unique<SteppingClock>();
    // The services are given by position and stop after the clock; leaving out the shell is what
    // the "WithoutShell" tests depend on.
    bar = std::make_unique<ProbeBar>(TAppBarServices{*metrics, *input, *clock});
    bar->setWindowTitle(QStringLiteral("WAVEDECK"));
}

void tst_AppBar::cleanup()
{
    // The bar goes first because it uses the other three, and its own destruction may still reach
    // them.
    bar.reset();
    clock.reset();
    input.reset();
    metrics.reset();
}

// Called after CreateBarWindow in the tests here. The new limits show in the window once a size is
// set or an edge is applied.
void tst_AppBar::configureAsRadio()
{
    // Equal minimum and maximum leave one possible floating size: whatever is asked for, the
    // result is 770 x 67.
    bar->setMinWidth(770);
    bar->setMaxWidth(770);
    bar->setMinHeight(67);
    bar->setMaxHeight(67);
    bar->setHorzSizeInc(0);
    bar->setVertSizeInc(0);
    // Not a rectangle but four thicknesses in the order left, top, right, bottom.
    bar->SetDockSizes({49, 49, 49, 49});
    // 0x1A is binary 11010, so three flags are set, one for each permission in the radio's
    // configuration.
    bar->setFlags(TAppBarFlags::fromByte(0x1A));
}

// For a floating bar: a docked one has a strip that differs from its floating bounds, and the wait
// below would time out.
void tst_AppBar::showCreated()
{
    bar->show();
    QVERIFY(QTest::qWaitForWindowExposed(bar.get()));
    // Creation stores just the corner in the floating bounds, so they match the window once the
    // posted pass has filled in the size.
    QTRY_COMPARE(bar->GetFloatBounds(), bar->GetWindowRect());
}

// The point is converted with the bar's position at the time of the call, so it stays right after
// earlier steps of the drag have moved the bar.
void tst_AppBar::dragTo(QPoint global)
{
    // The bar holds the pointer grab, so motion goes to it.
    QTest::mouseMove(bar.get(), bar->mapFromGlobal(global));
}

// Checks the constructor's defaults, so CreateBarWindow must not be called here; the missing timer
// and the false BarWindowCreated depend on that.
void tst_AppBar::initialState()
{
    QCOMPARE(bar->Flags(), TAppBarFlags::all());
    QCOMPARE(bar->HorzSizeInc(), 1);
    QCOMPARE(bar->VertSizeInc(), 1);
    QCOMPARE(bar->Edge(), E::abeFloat);
    QCOMPARE(bar->MoveEdge(), E::abeUnknown);
    QVERIFY(!bar->AutoHide());
    QVERIFY(bar->AlwaysOnTop());
    QCOMPARE(bar->MinWidth(), 0);
    QCOMPARE(bar->MinHeight(), 0);
    QCOMPARE(bar->MaxWidth(), 1024);
    QCOMPARE(bar->MaxHeight(), 768);
    QCOMPARE(bar->TaskEntry(), TAppBarTaskEntry::abtFloatDependent);
    QCOMPARE(bar->DockSizes(), (TRect{32, 32, 32, 32}));
    QCOMPARE(bar->GetFloatBounds(), TRect{});
    QVERIFY(!bar->FullScreenOpen());
    QVERIFY(!bar->Revealed());
    QVERIFY(!bar->BarWindowCreated());
    QCOMPARE(bar->HideTimer(), nullptr);
    // A bar's own window never carries a task-bar button: a tool window, not an app window.
    QCOMPARE(bar->GetWindowLong(GWL_EXSTYLE), WS_EX_TOOLWINDOW);
    QCOMPARE(bar->GetWindowLong(GWL_STYLE) & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
    QVERIFY(bar->isWindow());
    QVERIFY(bar->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(bar->windowType(), Qt::Window);
}

// Follows the count of edge calls through creation: one from CreateBarWindow itself, one from the
// explicit ApplyEdge, one from the posted pass.
void tst_AppBar::creationPostsEndOfMovePass()
{
    bar->setLeft(10);
    bar->setTop(20);
    bar->CreateBarWindow();
    QVERIFY(bar->BarWindowCreated());
    QVERIFY(bar->HideTimer());
    QCOMPARE(bar->HideTimer()->interval(), 400);
    // A floating bar has no auto-hide in effect, so its timer does not run.
    QVERIFY(!bar->HideTimer()->isActive());
    // Only the corner is taken from the window at creation; the size comes with the pass.
    QCOMPARE(bar->GetFloatBounds().Left, 10);
    QCOMPARE(bar->GetFloatBounds().Top, 20);
    QCOMPARE(bar->GetFloatBounds().Right, 0);
    QCOMPARE(bar->edgeCalls, (QList<EdgeCall>{{false, E::abeFloat}}));
    QCOMPARE(bar->GetWindowLong(GWL_STYLE) & kCaptionBits, kCaptionBits);

    configureAsRadio();
    bar->ApplyEdge(E::abeFloat);
    // QTRY_COMPARE runs the event loop, which is what lets the posted pass happen. The expected
    // right and bottom are 10 + 770 and 20 + 67.
    QTRY_COMPARE(bar->GetFloatBounds(), (TRect{10, 20, 780, 87}));
    QCOMPARE(bar->edgeCalls.size(), 3);
    QCOMPARE(bar->edgeCalls.last(), (EdgeCall{false, E::abeFloat}));
    QCOMPARE(bar->MoveEdge(), E::abeUnknown);

    // A second creation must do nothing, so the count stays at three.
    bar->CreateBarWindow();
    QCOMPARE(bar->edgeCalls.size(), 3);
}

void tst_AppBar::floatingGeometry()
{
    bar->setLeft(10);
    bar->setTop(10);
    bar->CreateBarWindow();
    configureAsRadio();
    bar->ApplyEdge(E::abeFloat);

    QCOMPARE(bar->GetWindowRect(), (TRect{10, 10, 780, 77}));
    // The frame takes 4 pixels on each side and the caption 18 more at the top: 770 - 8 = 762
    // wide, 67 - 22 - 4 = 41 high.
    QCOMPARE(bar->ClientArea()->geometry(), QRect(4, 22, 762, 41));
    // The same area in screen terms: 10 + 4 = 14, 10 + 22 = 32, then 762 and 41 added for right
    // and bottom.
    QCOMPARE(bar->ClientScreenRect(), (TRect{14, 32, 776, 73}));
    QCOMPARE(bar->ClientArea()->parentWidget(), bar.get());
}

void tst_AppBar::sizeHeldWithinTrackingLimits()
{
    bar->CreateBarWindow();
    configureAsRadio();
    // 500 is below the minimum and is raised to 770; 2000 is above the maximum and is cut to 67.
    // Once the maximum width is 800, 900 stops there.
    bar->setWidth(500);
    bar->setHeight(2000);
    QCOMPARE(bar->Width(), 770);
    QCOMPARE(bar->Height(), 67);
    bar->setMaxWidth(800);
    bar->setWidth(900);
    QCOMPARE(bar->Width(), 800);
}

void tst_AppBar::captionFollowsStyleBits()
{
    bar->CreateBarWindow();
    configureAsRadio();
    bar->ApplyEdge(E::abeFloat);
    const TRect window = bar->GetWindowRect();

    // The third argument holds the bits to remove and the fourth the bits to add. The result tells
    // whether the style really changed, so the same removal repeated below gives false.
    QVERIFY(bar->ChangeStyleBits(bar.get(), GWL_STYLE, kCaptionBits, 0, SWP_FRAMECHANGED));
    QCOMPARE(bar->GetWindowLong(GWL_STYLE) & kCaptionBits, 0u);
    // The window keeps its size, so the caption's 18 pixels go to the client area: 41 + 18 = 59.
    QCOMPARE(bar->ClientArea()->geometry(), QRect(4, 4, 762, 59));
    QCOMPARE(bar->GetWindowRect(), window);
    QVERIFY(!bar->ChangeStyleBits(bar.get(), GWL_STYLE, kCaptionBits, 0, SWP_FRAMECHANGED));

    // Without a frame change the new style waits for the next one.
    QVERIFY(bar->ChangeStyleBits(bar.get(), GWL_STYLE, 0, kCaptionBits, 0));
    QCOMPARE(bar->ClientArea()->geometry(), QRect(4, 4, 762, 59));
    // Removing and adding the same bit leaves the style as it was, so the answer is false even
    // with a frame change asked for.
    QVERIFY(bar->ChangeStyleBits(bar.get(), GWL_STYLE, WS_SYSMENU, WS_SYSMENU, SWP_FRAMECHANGED) ==
            false);
    // A real change with SWP_FRAMECHANGED brings the delayed layout about. Only WS_SYSMENU goes;
    // WS_CAPTION, put back earlier, remains, so the client area starts at 22 again.
    bar->ChangeStyleBits(bar.get(), GWL_STYLE, WS_SYSMENU, 0, SWP_FRAMECHANGED);
    QCOMPARE(bar->ClientArea()->geometry(), QRect(4, 22, 762, 41));
}

void tst_AppBar::applyFloatPlacesAtFloatBounds()
{
    bar->CreateBarWindow();
    configureAsRadio();
    bar->ApplyEdge(E::abeFloat);
    // The posted pass must come first, since it gives the floating bounds the size that the move
    // below keeps.
    QTRY_COMPARE(bar->GetFloatBounds().Width(), 770);

    bar->MoveFloatBoundsTo(QPoint(300, 200));
    // Moving the bounds keeps their size: 300 + 770 = 1070 and 200 + 67 = 267. ApplyEdge then has
    // to bring the window there.
    QCOMPARE(bar->GetFloatBounds(), (TRect{300, 200, 1070, 267}));
    bar->edgeCalls.clear();
    bar->ApplyEdge(E::abeFloat);
    QCOMPARE(bar->GetWindowRect(), (TRect{300, 200, 1070, 267}));
    QCOMPARE(bar->edgeCalls, (QList<EdgeCall>{{false, E::abeFloat}}));
    // The value is optional, so this also fails if the bar has never set its task button at all.
    QCOMPARE(bar->TaskButtonShown(), std::optional<bool>(true));
    QCOMPARE(bar->ZOrder(), TInsertAfter::TopMost);
}

// The rule behind the rows: a floating edge has a caption and other edges have none, but during a
// move the style changes only if full-window dragging is on. Each row starts from the opposite
// state, except the one that must leave the style alone.
void tst_AppBar::styleRule_data()
{
    QTest::addColumn<bool>("duringMove");
    QTest::addColumn<bool>("dragFull");
    QTest::addColumn<TAppBarEdge>("edge");
    QTest::addColumn<bool>("startWithCaption");
    QTest::addColumn<bool>("caption");

    QTest::newRow("applied float sets") << false << true << E::abeFloat << false << true;
    QTest::newRow("applied top clears") << false << true << E::abeTop << true << false;
    QTest::newRow("applied unknown clears") << false << false << E::abeUnknown << true << false;
    QTest::newRow("moving to top with full drag clears")
        << true << true << E::abeTop << true << false;
    QTest::newRow("moving to float with full drag sets")
        << true << true << E::abeFloat << false << true;
    QTest::newRow("moving without full drag waits") << true << false << E::abeTop << true << true;
    QTest::newRow("applied without full drag clears")
        << false << false << E::abeBottom << true << false;
}

void tst_AppBar::styleRule()
{
    QFETCH(bool, duringMove);
    QFETCH(bool, dragFull);
    QFETCH(TAppBarEdge, edge);
    QFETCH(bool, startWithCaption);
    QFETCH(bool, caption);

    // The rest of the style is kept aside so the final comparison is exact and would catch a
    // change to an unrelated bit.
    const quint32 base = bar->GetWindowLong(GWL_STYLE) & ~kCaptionBits;
    bar->SetWindowLong(GWL_STYLE, startWithCaption ? base | kCaptionBits : base);
    metrics->setDragFullWindows(dragFull);
    bar->callEdgeChanged(duringMove, edge);
    QCOMPARE(bar->GetWindowLong(GWL_STYLE), caption ? base | kCaptionBits : base);
    QCOMPARE(bar->ClientArea()->geometry().top(), caption ? 22 : 4);
}

void tst_AppBar::dragMovesFloatingBar()
{
    bar->setLeft(100);
    bar->setTop(100);
    bar->CreateBarWindow();
    configureAsRadio();
    bar->ApplyEdge(E::abeFloat);
    showCreated();
    QCOMPARE(bar->GetWindowRect(), (TRect{100, 100, 870, 167}));

    // Qt's test events do not reach the fake key state, so the button is set there by hand before
    // the press and cleared after the release.
    input->setKeyDown(VK_LBUTTON, true);
    QTest::mousePress(bar->ClientArea(), Qt::LeftButton, {}, QPoint(300, 20));
    QCOMPARE(bar->MoveEdge(), E::abeFloat);
    bar->edgeCalls.clear();
    // Taken before the bar moves; the same client point would map to another screen position after
    // the first step.
    const QPoint start = bar->ClientArea()->mapToGlobal(QPoint(300, 20));
    dragTo(start + QPoint(20, 30));
    QCOMPARE(bar->GetWindowRect(), (TRect{120, 130, 890, 197}));
    dragTo(start + QPoint(50, 80));
    // Both offsets count from the press and do not add up: 100 + 50 = 150 and 100 + 80 = 180.
    QCOMPARE(bar->GetWindowRect(), (TRect{150, 180, 920, 247}));
    QCOMPARE(bar->Edge(), E::abeFloat);
    // How many calls a drag makes is left open; at least one must be marked as made during the
    // move.
    QVERIFY(bar->edgeCalls.contains(EdgeCall{true, E::abeFloat}));

    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, bar->mapFromGlobal(start + QPoint(50, 80)));
    input->setKeyDown(VK_LBUTTON, false);
    QCOMPARE(bar->MoveEdge(), E::abeUnknown);
    QCOMPARE(bar->CurrentEdge(), E::abeFloat);
    // The floating bounds take on the new place when the move ends.
    QCOMPARE(bar->GetFloatBounds(), (TRect{150, 180, 920, 247}));
    QCOMPARE(bar->GetWindowRect(), (TRect{150, 180, 920, 247}));
    QCOMPARE(bar->edgeCalls.last(), (EdgeCall{false, E::abeFloat}));

    // Further motion after the release moves nothing.
    QTest::mouseMove(bar.get(), bar->mapFromGlobal(start + QPoint(200, 200)));
    QCOMPARE(bar->GetWindowRect(), (TRect{150, 180, 920, 247}));
}

void tst_AppBar::dragDocksAndTearsOff()
{
    bar->setLeft(100);
    bar->setTop(100);
    bar->CreateBarWindow();
    configureAsRadio();
    bar->ApplyEdge(E::abeFloat);
    showCreated();

    // Pressing on the caption itself moves the bar as well as on the client area.
    input->setKeyDown(VK_LBUTTON, true);
    QTest::mousePress(bar.get(), Qt::LeftButton, {}, QPoint(300, 10));
    dragTo(QPoint(400, 300));
    QCOMPARE(bar->Edge(), E::abeFloat);
    dragTo(QPoint(512, 5));
    QCOMPARE(bar->Edge(), E::abeTop);
    // While the button is down, Edge gives the edge the drag would choose and CurrentEdge the one
    // last applied. They agree again after the release.
    QCOMPARE(bar->CurrentEdge(), E::abeFloat);
    QCOMPARE(bar->GetWindowRect(), (TRect{0, 0, 1024, 49}));
    // Docked without a caption, the strip loses just the 4-pixel frame: 1024 - 8 = 1016 and 49 - 8
    // = 41.
    QCOMPARE(bar->ClientArea()->geometry(), QRect(4, 4, 1016, 41));
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, bar->mapFromGlobal(QPoint(512, 5)));

    QCOMPARE(bar->CurrentEdge(), E::abeTop);
    QCOMPARE(bar->Edge(), E::abeTop);
    QCOMPARE(bar->GetWindowRect(), (TRect{0, 0, 1024, 49}));
    QCOMPARE(bar->GetWindowLong(GWL_STYLE) & kCaptionBits, 0u);
    QCOMPARE(bar->TaskButtonShown(), std::optional<bool>(false));
    QCOMPARE(bar->edgeCalls.last(), (EdgeCall{false, E::abeTop}));

    // Torn off, the bar hangs from the pointer at its floating size.
    QTest::mousePress(bar->ClientArea(), Qt::LeftButton, {}, QPoint(500, 20));
    dragTo(QPoint(500, 300));
    QCOMPARE(bar->Edge(), E::abeFloat);
    // The bar is centred under the pointer with its top at the pointer: 500 - 770 / 2 = 115. The
    // next step then moves it by the pointer's own 10 and 20 pixels.
    QCOMPARE(bar->GetWindowRect(), (TRect{115, 300, 885, 367}));
    QCOMPARE(bar->ClientArea()->geometry(), QRect(4, 22, 762, 41));
    dragTo(QPoint(510, 320));
    QCOMPARE(bar->GetWindowRect(), (TRect{125, 320, 895, 387}));
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, bar->mapFromGlobal(QPoint(510, 320)));
    QCOMPARE(bar->CurrentEdge(), E::abeFloat);
    QCOMPARE(bar->GetFloatBounds(), (TRect{125, 320, 895, 387}));
    QCOMPARE(bar->GetWindowRect(), (TRect{125, 320, 895, 387}));
    QCOMPARE(bar->TaskButtonShown(), std::optional<bool>(true));
}

void tst_AppBar::pressOnControlOrWithOtherButtonDoesNotMove()
{
    bar->setLeft(100);
    bar->setTop(100);
    bar->CreateBarWindow();
    configureAsRadio();
    bar->ApplyEdge(E::abeFloat);
    // Parented to the client area, which deletes it along with the bar.
    auto* button = new QPushButton(QStringLiteral("Mute"), bar->ClientArea());
    button->setGeometry(2, 8, 25, 25);
    showCreated();
    const TRect before = bar->GetWindowRect();

    input->setKeyDown(VK_LBUTTON, true);
    // The button takes the press itself, so no move may begin even though the key state says the
    // left button is down.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(bar->MoveEdge(), E::abeUnknown);
    QTest::mouseMove(button, QPoint(60, 60));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(60, 60));
    QCOMPARE(bar->GetWindowRect(), before);

    input->setKeyDown(VK_LBUTTON, false);
    QTest::mousePress(bar->ClientArea(), Qt::RightButton, {}, QPoint(300, 20));
    QCOMPARE(bar->MoveEdge(), E::abeUnknown);
    QTest::mouseRelease(bar->ClientArea(), Qt::RightButton, {}, QPoint(300, 20));
    QCOMPARE(bar->GetWindowRect(), before);
}

void tst_AppBar::closeBox()
{
    bar->CreateBarWindow();
    configureAsRadio();
    bar->ApplyEdge(E::abeFloat);
    showCreated();
    input->setKeyDown(VK_LBUTTON, true);

    // Released away from the box: nothing.
    QTest::mousePress(bar.get(), Qt::LeftButton, {}, QPoint(755, 12));
    // The box acts on release, not on press. Leaving it first must neither close the bar nor start
    // a move, although the press was in the caption.
    QTest::mouseMove(bar.get(), QPoint(700, 12));
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, QPoint(700, 12));
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->MoveEdge(), E::abeUnknown);

    QTest::mousePress(bar.get(), Qt::LeftButton, {}, QPoint(755, 12));
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, QPoint(755, 12));
    QVERIFY(!bar->isVisible());
}

// On the 1024 x 768 screen a 49-pixel strip starts at 768 - 49 = 719 for the bottom and 1024 - 49
// = 975 for the right. In the last column one of the four 60s gives way to 49, at the place of the
// docked edge.
void tst_AppBar::dockedWithoutShell_data()
{
    QTest::addColumn<TAppBarEdge>("edge");
    QTest::addColumn<TRect>("strip");
    QTest::addColumn<TRect>("recorded"); // DockSizes after the end-of-move pass

    QTest::newRow("top") << E::abeTop << TRect{0, 0, 1024, 49} << TRect{60, 49, 60, 60};
    QTest::newRow("bottom") << E::abeBottom << TRect{0, 719, 1024, 768} << TRect{60, 60, 60, 49};
    // The radio's flags do not allow left and right, yet ApplyEdge docks there: the flags do not
    // limit an edge applied directly.
    QTest::newRow("left") << E::abeLeft << TRect{0, 0, 49, 768} << TRect{49, 60, 60, 60};
    QTest::newRow("right") << E::abeRight << TRect{975, 0, 1024, 768} << TRect{60, 60, 49, 60};
}

void tst_AppBar::dockedWithoutShell()
{
    QFETCH(TAppBarEdge, edge);
    QFETCH(TRect, strip);
    QFETCH(TRect, recorded);
    bar->setLeft(10);
    bar->setTop(10);
    bar->CreateBarWindow();
    configureAsRadio();
    bar->ApplyEdge(E::abeFloat);
    bar->edgeCalls.clear();

    bar->ApplyEdge(edge);
    QCOMPARE(bar->GetWindowRect(), strip);
    QCOMPARE(bar->Edge(), edge);
    QCOMPARE(bar->GetWindowLong(GWL_STYLE) & kCaptionBits, 0u);
    QCOMPARE(bar->edgeCalls, (QList<EdgeCall>{{false, edge}}));
    QCOMPARE(bar->TaskButtonShown(), std::optional<bool>(false));
    // The end-of-move pass on a docked bar records its real thickness for its own edge only;
    // the edge is then applied with it.
    bar->SetDockSizes({60, 60, 60, 60});
    // Entering and leaving a move with no motion between runs the end-of-move pass at once,
    // without showing the bar or running the event loop.
    bar->WmEnterSizeMove();
    bar->WmExitSizeMove();
    QCOMPARE(bar->DockSizes(), recorded);
    // Still 49 thick: the pass read the window before applying the edge, so the 60 set above was
    // never used.
    QCOMPARE(bar->GetWindowRect(), strip);
}

void tst_AppBar::autoHideRefusedWithoutShell()
{
    bar->CreateBarWindow();
    configureAsRadio();
    bar->setAutoHide(true);
    // Stored only: a floating bar is unaffected.
    bar->ApplyEdge(E::abeFloat);
    QVERIFY(bar->AutoHide());
    QCOMPARE(bar->refusals, 0);

    bar->ApplyEdge(E::abeTop);
    // Docking is where auto-hide is first requested. The refusal is reported once, the setting
    // falls back to false, and the bar docks at its full 49 pixels.
    QCOMPARE(bar->refusals, 1);
    QVERIFY(!bar->AutoHide());
    QCOMPARE(bar->GetWindowRect(), (TRect{0, 0, 1024, 49}));
    QCOMPARE(bar->OwnAutoHideEdge(), E::abeUnknown);
}

void tst_AppBar::zOrderAndCallbackCodes()
{
    bar->CreateBarWindow();
    configureAsRadio();
    bar->ApplyEdge(E::abeFloat);
    QCOMPARE(bar->ZOrder(), TInsertAfter::TopMost);

    bar->setAlwaysOnTop(false);
    QCOMPARE(bar->ZOrder(), TInsertAfter::TopMost); // stored only until re-applied
    bar->ReapplyEdge();
    QCOMPARE(bar->ZOrder(), TInsertAfter::NoTopMost);

    // The second argument is 1 when a full-screen application opens and 0 when it closes. A bar
    // that is not kept on top has nothing to give up, so its order stays.
    bar->BarCallback(ABN_FULLSCREENAPP, 1);
    QVERIFY(bar->FullScreenOpen());
    QCOMPARE(bar->ZOrder(), TInsertAfter::NoTopMost);
    bar->setAlwaysOnTop(true);
    // The setter just stores the value, so the notice is sent again; now the bar drops to the
    // bottom, and the closing notice brings it back on top.
    bar->BarCallback(ABN_FULLSCREENAPP, 1);
    QCOMPARE(bar->ZOrder(), TInsertAfter::Bottom);
    bar->BarCallback(ABN_FULLSCREENAPP, 0);
    QVERIFY(!bar->FullScreenOpen());
    QCOMPARE(bar->ZOrder(), TInsertAfter::TopMost);

    // A floating bar ignores ABN_POSCHANGED; state changes, arrangements and unknown codes do
    // nothing.
    bar->edgeCalls.clear();
    for (quint32 code : {ABN_POSCHANGED, ABN_STATECHANGE, ABN_WINDOWARRANGE, 4u, 77u})
        bar->BarCallback(code, 1);
    QVERIFY(bar->edgeCalls.isEmpty());

    bar->ApplyEdge(E::abeBottom);
    bar->edgeCalls.clear();
    // Docked, the same notice makes the bar apply its edge again, exactly once.
    bar->BarCallback(ABN_POSCHANGED, 0);
    QCOMPARE(bar->edgeCalls, (QList<EdgeCall>{{false, E::abeBottom}}));
}

void tst_AppBar::slideFrames()
{
    bar->setLeft(10);
    bar->setTop(10);
    bar->CreateBarWindow();
    configureAsRadio();
    bar->ApplyEdge(E::abeFloat);
    showCreated();
    // A docked bar's limits, so every frame of the slide is free to take its size.
    bar->ApplyEdge(E::abeTop);
    const TRect from = bar->GetWindowRect();
    // The strip shifted up by 47, which leaves 49 - 47 = 2 pixels on the screen.
    const TRect to{0, -47, 1024, 2};

    QList<QPair<quint64, TRect>> frames;
    // The hook runs at each pause of the slide and notes the time and the rectangle shown then.
    clock->onSleep = [&] { frames.append({clock->tickCount(), bar->GetWindowRect()}); };
    bar->SlideTo(to);
    // The hook refers to a local list, so it must be gone before this function returns; the clock
    // outlives it until cleanup.
    clock->onSleep = nullptr;

    // The last pause falls short of the full time, so the exact target has to come from a final
    // placement after the loop.
    QCOMPARE(bar->GetWindowRect(), to);
    QVERIFY(frames.size() > 2);
    const quint64 start = frames.first().first;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const quint64 elapsed = frames[i].first - start;
        QCOMPARE(elapsed, quint64(15 * i));
        // The place is worked out from the elapsed time, not from the previous frame, so rounding
        // cannot build up.
        QCOMPARE(frames[i].second, SlideFrame(from, to, qint64(elapsed)));
    }
    QVERIFY(frames.last().first - start < 400);
    // With steps of 15 the one multiple from 385 to 399 is 390, so the slide pauses 27 times, at
    // 0, 15 and so on up to 390.
    QVERIFY(frames.last().first - start >= 400 - 15);
}

// Two cases with nothing to animate: the target is where the bar already is, or full-window
// dragging is off.
void tst_AppBar::slideJumps_data()
{
    QTest::addColumn<bool>("dragFull");
    QTest::addColumn<TRect>("target");

    QTest::newRow("same rectangle") << true << TRect{0, 0, 1024, 49};
    QTest::newRow("full-window dragging off") << false << TRect{0, 719, 1024, 768};
}

void tst_AppBar::slideJumps()
{
    QFETCH(bool, dragFull);
    QFETCH(TRect, target);
    bar->CreateBarWindow();
    configureAsRadio();
    bar->ApplyEdge(E::abeTop);
    bar->show();
    QVERIFY(QTest::qWaitForWindowExposed(bar.get()));
    // Lets the posted pass run. showCreated would not do, because it waits for a floating bar.
    QCoreApplication::processEvents();
    QCOMPARE(bar->GetWindowRect(), (TRect{0, 0, 1024, 49}));
    metrics->setDragFullWindows(dragFull);

    int sleeps = 0;
    clock->onSleep = [&] { ++sleeps; };
    const quint64 before = clock->tickCount();
    bar->SlideTo(target);
    clock->onSleep = nullptr;
    QCOMPARE(sleeps, 0);
    // An unmoved clock shows that the jump took no time at all, as well as making no pause.
    QCOMPARE(clock->tickCount(), before);
    QCOMPARE(bar->GetWindowRect(), target);
}

void tst_AppBar::destroyRemovesBar()
{
    bar->CreateBarWindow();
    configureAsRadio();
    bar->ApplyEdge(E::abeFloat);
    const TRect window = bar->GetWindowRect();
    bar->edgeCalls.clear();

    bar->DestroyBarWindow();
    // Destruction applies abeUnknown once, which takes the bar off its edge; the window keeps its
    // rectangle.
    QCOMPARE(bar->edgeCalls, (QList<EdgeCall>{{false, E::abeUnknown}}));
    QCOMPARE(bar->CurrentEdge(), E::abeUnknown);
    QCOMPARE(bar->HideTimer(), nullptr);
    QCOMPARE(bar->GetWindowRect(), window);
    QCOMPARE(bar->TaskButtonShown(), std::optional<bool>(true));

    // Neither a second destruction nor the pass still posted from creation applies anything.
    bar->DestroyBarWindow();
    // No events have been processed in this test so far, so the pass from creation is still queued
    // and gets its chance here.
    QCoreApplication::processEvents();
    QCOMPARE(bar->edgeCalls.size(), 1);
    QCOMPARE(bar->CurrentEdge(), E::abeUnknown);
}

// Supplies main with an application object and runs the tests. The .moc include below is needed
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(tst_AppBar)
#include "tst_AppBar.moc"
