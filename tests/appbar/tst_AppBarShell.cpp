// The bar in conversation with a shell: the simulated shell's rules, the fake clock and input.
#include "AppBarTestSupport.h"
#include "SteppingClock.h"
#include "appbar/form/AppBar.h"
#include "fakes/FakeInputState.h"
#include "fakes/FakeSystemMetrics.h"
#include "platform/core/Clock.h"
#include "platform/shell/InputState.h"
#include "platform/shell/ShellCallbackEvent.h"
#include "platform/shell/SimulatedShell.h"
#include "platform/shell/SystemMetrics.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace appbar;
using E = TAppBarEdge;
using platform::SimulatedShell;

namespace
{

// A bar that records its applications of an edge and keeps the default reactions.
class RecordingBar : public TAppBar
{
public:
    using TAppBar::TAppBar;
    // ApplyEdge lands here once for an edge it really takes, so a list of one entry proves that no
    // second application followed. makeBar and start empty the list, and the tests empty it again
    // after their own setup.
    QList<TAppBarEdge> applied; // EdgeChanged(false, ...)

protected:
    // Calls made while a move is still going on, with duringMove true, are not recorded: they are
    // proposals. The base class is called in both cases, because z-order, task button and the rest
    // of the default reactions are checked in these tests too.
    void EdgeChanged(bool duringMove, TAppBarEdge edge) override
    {
        if (!duringMove) applied.append(edge);
        TAppBar::EdgeChanged(duringMove, edge);
    }
};

// The sides are printed as they are stored, left, top, right, bottom, and not as width and height:
// the docked top bar reads (0,0,1024,49).
QString rectText(const TRect& r)
{
    return QStringLiteral("(%1,%2,%3,%4)").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
}

// One message of the log as the tables write it; the handle answered by ABM_GETAUTOHIDEBAR is
// "self" for the bar itself and "other" for any other bar.
QString describe(const SimulatedShell::Call& c, quintptr self)
{
    // A message that has no entry here falls back to its number, so an unexpected one still shows
    // up readably in a failed comparison instead of being dropped.
    static const QMap<quint32, QString> names{{ABM_NEW, "NEW"},
                                              {ABM_REMOVE, "REMOVE"},
                                              {ABM_QUERYPOS, "QUERYPOS"},
                                              {ABM_SETPOS, "SETPOS"},
                                              {ABM_ACTIVATE, "ACTIVATE"},
                                              {ABM_GETAUTOHIDEBAR, "GETAUTOHIDEBAR"},
                                              {ABM_SETAUTOHIDEBAR, "SETAUTOHIDEBAR"},
                                              {ABM_WINDOWPOSCHANGED, "WINDOWPOSCHANGED"}};
    QString s =
        names.value(c.msg, QString::number(c.msg)) + QLatin1Char(' ') + QString::number(c.edge);
    // lParam is 1 when the bar asks for the edge and 0 when it gives it up, so the two halves of a
    // re-registration can be told apart.
    if (c.msg == ABM_SETAUTOHIDEBAR) s += QStringLiteral(" lParam %1").arg(c.lParam);
    // Both rectangles are written because the shell may change the one it is given: rcIn is what
    // the bar proposed, rcOut what came back, as in (0,0,1024,768) -> (0,49,1024,768) below
    // another top bar.
    if (c.msg == ABM_QUERYPOS || c.msg == ABM_SETPOS)
        s += QLatin1Char(' ') + rectText(c.rcIn) + QStringLiteral(" -> ") + rectText(c.rcOut);
    // Window handles differ from run to run, so a non-zero answer to ABM_GETAUTOHIDEBAR is turned
    // into a word the tables can hold. Zero, meaning that nobody holds the edge, stays a number,
    // as do the results of all other messages.
    const QString result = c.msg != ABM_GETAUTOHIDEBAR || c.result == 0 ? QString::number(c.result)
                           : c.result == self                           ? QStringLiteral("self")
                                                                        : QStringLiteral("other");
    return s + QStringLiteral(" = ") + result;
}

// The questions a bar asks before it places itself, one for each edge in the order left, top,
// right, bottom. All four appear when the bar itself holds no edge; when it finds itself the
// asking stops early, and those rows spell out their own list.
const QStringList kNoAutoHide{"GETAUTOHIDEBAR 0 = 0", "GETAUTOHIDEBAR 1 = 0",
                              "GETAUTOHIDEBAR 2 = 0", "GETAUTOHIDEBAR 3 = 0"};
const QString kActivate = QStringLiteral("ACTIVATE 5 = 1");
// Compared character by character with what the bar shows, including the line break in the order
// \n\r, so neither text can be changed alone.
const QString kRefusal = QStringLiteral("There is already an auto hidden window on this edge.\n\r"
                                        "Only one auto hidden window is allowed on each edge.");
// Right and Bottom are one past the last pixel, as in all the rectangles here: 1024 wide and 49
// high, touching the screen's top edge.
constexpr TRect kTop{0, 0, 1024, 49};
// The whole bar is pushed up until 2 pixels are left on the screen: 2 - 49 = -47. Its size does
// not change when it hides.
constexpr TRect kTopHidden{0, -47, 1024, 2};
// 768 - 49 = 719, the docked thickness measured up from the bottom of the screen.
constexpr TRect kBottom{0, 719, 1024, 768};
// The position and fixed size makeBar gives: 10 + 770 = 780 and 10 + 67 = 77.
constexpr TRect kFloating{10, 10, 780, 77};

// The situation a row begins from. The first three are brought about by start on the bar itself;
// the last needs a second bar, which the test has to create and keep alive.
enum class Start { Floating, Top, AutoHideTop, OtherAutoHideTop };

} // namespace

using Layout = QList<SimulatedShell::Monitor>;

// Two monitors 1024 x 768 side by side, the left one the primary.
const Layout kSideBySide{{"left", QRect(0, 0, 1024, 768)}, {"right", QRect(1024, 0, 1024, 768)}};
// One above the other, the upper one the primary.
const Layout kStacked{{"upper", QRect(0, 0, 1024, 768)}, {"lower", QRect(0, 768, 1024, 768)}};
// The primary 1024 x 768 on the left, a larger one beside it.
const Layout kSizes{{"DP-1", QRect(0, 0, 1024, 768)}, {"HDMI-1", QRect(1024, 0, 1280, 1024)}};

// Lets the type be stored in a QVariant, which is how QTest keeps the columns of a table. The
// macro has to stand at global scope, after the types it names.
Q_DECLARE_METATYPE(Start)
Q_DECLARE_METATYPE(Layout)
Q_DECLARE_METATYPE(TInsertAfter)
Q_DECLARE_METATYPE(TAppBarTaskEntry)

class tst_AppBarShell : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each row of each table, not once per function, so a row never sees the
    // registrations, panels or monitors of the one before.
    void init();
    void cleanup();

    void applyEdgeMessages_data();
    void applyEdgeMessages();
    void queryPosPastOtherBars_data();
    void queryPosPastOtherBars();
    void posChangedReappliesOnlyPlainDockedBar_data();
    void posChangedReappliesOnlyPlainDockedBar();
    void screenResizeReplacesDockedBar_data();
    void screenResizeReplacesDockedBar();
    void desktopPanelHoldsItsStrip();
    void panelBesideTheBar_data();
    void panelBesideTheBar();
    void callbackCodesThroughTheEventLoop_data();
    void callbackCodesThroughTheEventLoop();
    void zOrder_data();
    void zOrder();
    void taskButton_data();
    void taskButton();
    void autoHidePlacement_data();
    void autoHidePlacement();
    void hideTimerZone_data();
    void hideTimerZone();
    void hideTimerRunsOnlyWhileAutoHideInEffect_data();
    void hideTimerRunsOnlyWhileAutoHideInEffect();
    void reapplyLeavesHiddenBarHidden();
    void pointerOnTheStripReveals_data();
    void pointerOnTheStripReveals();
    void workAreaFromShell();
    void endOfMovePass_data();
    void endOfMovePass();
    void slideFlushesEachFrame();
    void destroyRemovesRegistration();
    void pressAnywhereActivates();
    void dockOnAMonitor_data();
    void dockOnAMonitor();
    void monitorUnpluggedWhileDocked_data();
    void monitorUnpluggedWhileDocked();
    void droppedOnAMonitor_data();
    void droppedOnAMonitor();
    void panelCountsOnlyOnItsMonitor();

private:
    // A bar configured as the radio's (770 x 67 floating, 49 thick docked), created at (10, 10)
    // with its end-of-move pass run.
    std::unique_ptr<RecordingBar> makeBar(TAppBarFlags flags = TAppBarFlags::fromByte(0x1A));
    // Brings the bar into the state a row begins from and then forgets how it got there, so the
    // lists compared later hold only the step under test.
    void start(RecordingBar& bar, Start how);
    // What this bar alone sent to the shell since the log was last cleared, in order and in the
    // notation of describe.
    QStringList messagesOf(const RecordingBar& bar) const;

    // The bar works on these four objects and does not own them, so they must outlive it. Tests
    // change them after the bar is made, and the change takes effect at the bar's next placement.
    std::unique_ptr<platform::FakeSystemMetrics> metrics;
    std::unique_ptr<platform::FakeInputState> input;
    std::unique_ptr<SteppingClock> clock;
    std::unique_ptr<SimulatedShell> shell;
    // Texts of the message boxes shown by any bar that makeBar made, a second one included. An
    // empty list therefore also proves that the other bar had nothing to complain about.
    QStringList messages;
    // The bar under test. A test that needs another bar registered first destroys this one and
    // makes it again.
    std::unique_ptr<RecordingBar> bar;
};

// makeBar dereferences the fakes and the shell, so it has to come last. The shell starts with one
// monitor of 1024 x 768, the size from which the constants above are worked out.
void tst_AppBarShell::init()
{
    metrics = std::make_unique<platform::FakeSystemMetrics>();
    input = std::make_unique<platform::FakeInputState>();
    clock = std::make_unique<SteppingClock>();
    shell = std::make_unique<SimulatedShell>(QRect(0, 0, 1024, 768));
    messages.clear();
    bar = makeBar();
}

void tst_AppBarShell::cleanup()
{
    // The bar goes first: it still holds the shell and the fakes, and its destruction may use
    // them. The rest follows in the reverse order of init.
    bar.reset();
    shell.reset();
    clock.reset();
    input.reset();
    metrics.reset();
}

std::unique_ptr<RecordingBar> tst_AppBarShell::makeBar(TAppBarFlags flags)
{
    // The last service stands in for the message box, so a refusal does not stop the run waiting
    // for a click. It captures this test object, which outlives the bars.
    TAppBarServices services{*metrics, *input, *clock, shell.get(),
                             [this](QWidget*, const QString& caption, const QString& text) {
                                 // A failed QCOMPARE returns from the lambda only. The test is
                                 // marked as failed and the text is not appended, but the bar
                                 // carries on.
                                 QCOMPARE(caption, QStringLiteral("Information"));
                                 messages.append(text);
                             }};
    auto b = std::make_unique<RecordingBar>(services);
    b->setLeft(10);
    b->setTop(10);
    b->CreateBarWindow();
    // With the minimum equal to the maximum and increments of 0 the floating size is fixed at 770
    // x 67. endOfMovePass opens these limits again because it needs a bar that can be resized.
    b->setMinWidth(770);
    b->setMaxWidth(770);
    b->setMinHeight(67);
    b->setMaxHeight(67);
    b->setHorzSizeInc(0);
    b->setVertSizeInc(0);
    // The same thickness for all four edges, so one number, 49, runs through the expected
    // rectangles whichever edge a row uses.
    b->SetDockSizes({49, 49, 49, 49});
    b->setFlags(flags);
    // The pass that places and registers the bar, here as floating. The order in which makeBar is
    // called is thus the order of registration, which decides who stands closer to an edge.
    b->ApplyEdge(E::abeFloat);
    // Whatever the start queued is delivered now. Left waiting, it would run at a test's first
    // sendPostedEvents and could add an application to the list cleared in the next line.
    QCoreApplication::sendPostedEvents();
    b->applied.clear();
    return b;
}

// Called before the row's own auto-hide setting is made, as the state reached here may need a
// different one from the step that follows.
void tst_AppBarShell::start(RecordingBar& b, Start how)
{
    switch (how) {
    case Start::Floating:
        break;
    case Start::Top:
        b.ApplyEdge(E::abeTop);
        break;
    case Start::AutoHideTop:
        // The flag has to be set before the edge is applied: it is ApplyEdge that asks the shell
        // for the auto-hide edge.
        b.setAutoHide(true);
        b.ApplyEdge(E::abeTop);
        break;
    // Nothing to do for this bar: it still floats, and the caller has already let another bar take
    // the top edge.
    case Start::OtherAutoHideTop:
        break;
    }
    // Both records are emptied together, so that the messages and the applications compared later
    // belong to the same step.
    b.applied.clear();
    shell->ClearLog();
}

// The log is shared by all bars, hence the filter by handle. Reports of changed window positions
// are left out because their number depends on how the window moves, not on the protocol the
// tables describe.
QStringList tst_AppBarShell::messagesOf(const RecordingBar& b) const
{
    QStringList out;
    for (const SimulatedShell::Call& c : shell->Log())
        if (c.hWnd == b.BarHandle() && c.msg != ABM_WINDOWPOSCHANGED)
            out.append(describe(c, b.BarHandle()));
    return out;
}

void tst_AppBarShell::applyEdgeMessages_data()
{
    QTest::addColumn<Start>("from");
    QTest::addColumn<bool>("autoHide");
    QTest::addColumn<TAppBarEdge>("edge");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("autoHideAfter");
    QTest::addColumn<TRect>("window");
    QTest::addColumn<TRect>("strip");

    // The bar offers the whole screen and gets back the part it may use; here nothing is in the
    // way. It then cuts its 49 pixels from the answer and sends the result with ABM_SETPOS.
    const QString queryTop = "QUERYPOS 1 (0,0,1024,768) -> (0,0,1024,768) = 1";
    const QString setTop = "SETPOS 1 (0,0,1024,49) -> (0,0,1024,49) = 1";
    // An auto-hide bar sets an empty rectangle, so it reserves nothing and the other windows keep
    // the whole screen.
    const QString setAutoHide = "SETPOS 0 (0,0,0,0) -> (0,0,0,0) = 1";

    // Floating goes through the same steps without a query: an empty rectangle under edge value 5
    // gives back any strip held before.
    QTest::newRow("float") << Start::Floating << false << E::abeFloat
                           << kNoAutoHide +
                                  QStringList{"SETPOS 5 (0,0,0,0) -> (0,0,0,0) = 1", kActivate}
                           << false << kFloating << TRect{};
    QTest::newRow("top") << Start::Floating << false << E::abeTop
                         << kNoAutoHide + QStringList{queryTop, setTop, kActivate} << false << kTop
                         << kTop;
    // The strip is cut from the other side of the answer: Bottom stays 768 and Top becomes 768 -
    // 49 = 719.
    QTest::newRow("bottom") << Start::Floating << false << E::abeBottom
                            << kNoAutoHide +
                                   QStringList{"QUERYPOS 3 (0,0,1024,768) -> (0,0,1024,768) = 1",
                                               "SETPOS 3 (0,719,1024,768) -> (0,719,1024,768) = 1",
                                               kActivate}
                            << false << kBottom << kBottom;
    // There is no shortcut for an edge already held. Reapplying depends on this, because the free
    // area may have changed although the edge has not.
    QTest::newRow("the same edge again repeats every step")
        << Start::Top << false << E::abeTop
        << kNoAutoHide + QStringList{queryTop, setTop, kActivate} << false << kTop << kTop;
    QTest::newRow("auto-hide accepted: no query, nothing reserved, hidden")
        << Start::Floating << true << E::abeTop
        << kNoAutoHide + QStringList{"SETAUTOHIDEBAR 1 lParam 1 = 1", setAutoHide, kActivate}
        << true << kTopHidden << TRect{};
    // The questions end at edge 1, where the bar finds itself: one bar holds at most one auto-hide
    // edge, so edges 2 and 3 need not be asked.
    QTest::newRow("auto-hide again: withdrawn first, then asked for")
        << Start::AutoHideTop << true << E::abeTop
        << QStringList{"GETAUTOHIDEBAR 0 = 0",
                       "GETAUTOHIDEBAR 1 = self",
                       "SETAUTOHIDEBAR 1 lParam 0 = 1",
                       "SETAUTOHIDEBAR 1 lParam 1 = 1",
                       setAutoHide,
                       kActivate}
        << true << kTopHidden << TRect{};
    // The release names the old edge, 1, and the request the new one, 3. The hidden window keeps 2
    // pixels on the screen, from 768 - 2 = 766 down to 766 + 49 = 815.
    QTest::newRow("auto-hide moved to the bottom: the top registration withdrawn")
        << Start::AutoHideTop << true << E::abeBottom
        << QStringList{"GETAUTOHIDEBAR 0 = 0",
                       "GETAUTOHIDEBAR 1 = self",
                       "SETAUTOHIDEBAR 1 lParam 0 = 1",
                       "SETAUTOHIDEBAR 3 lParam 1 = 1",
                       setAutoHide,
                       kActivate}
        << true << TRect{0, 766, 1024, 815} << TRect{};
    // A foreign holder does not end the questions, only the bar's own handle does. The request is
    // then answered with 0, and the bar clears its auto-hide flag and goes through the plain
    // docking sequence in the same call.
    QTest::newRow("auto-hide refused: the message, then a plain docked bar")
        << Start::OtherAutoHideTop << true << E::abeTop
        << QStringList{"GETAUTOHIDEBAR 0 = 0",
                       "GETAUTOHIDEBAR 1 = other",
                       "GETAUTOHIDEBAR 2 = 0",
                       "GETAUTOHIDEBAR 3 = 0",
                       "SETAUTOHIDEBAR 1 lParam 1 = 0",
                       queryTop,
                       setTop,
                       kActivate}
        << false << kTop << kTop;
}

void tst_AppBarShell::applyEdgeMessages()
{
    QFETCH(Start, from);
    QFETCH(bool, autoHide);
    QFETCH(TAppBarEdge, edge);
    QFETCH(QStringList, expected);
    QFETCH(bool, autoHideAfter);
    QFETCH(TRect, window);
    QFETCH(TRect, strip);

    // Kept at function level so that the other bar still holds its edge when the last comparison
    // asks for it.
    std::unique_ptr<RecordingBar> other;
    if (from == Start::OtherAutoHideTop) {
        other = makeBar();
        other->setAutoHide(true);
        other->ApplyEdge(E::abeTop);
        QVERIFY(other->AutoHide());
    }
    // The order matters: start sets up and clears the log, and only then does the row's own
    // auto-hide value go in. The other bar's messages from above are wiped as well.
    start(*bar, from);
    bar->setAutoHide(autoHide);
    metrics->setDragFullWindows(false); // placements jump: the log stays short

    bar->ApplyEdge(edge);
    // The whole list is compared, so a missing, extra or reordered message fails the row.
    QCOMPARE(messagesOf(*bar), expected);
    QCOMPARE(bar->AutoHide(), autoHideAfter);
    QCOMPARE(messages, from == Start::OtherAutoHideTop ? QStringList{kRefusal} : QStringList{});
    QCOMPARE(bar->GetWindowRect(), window);
    // The strip is what the shell has reserved, not where the window is. For a floating or hidden
    // bar it must be empty although the window has a rectangle.
    QCOMPARE(shell->Strip(bar->BarHandle()), strip);
    // One entry even when auto-hide was refused: falling back to a plain docked bar is part of the
    // same application.
    QCOMPARE(bar->applied, QList<TAppBarEdge>{edge});
    // The placement was reported to the shell, after the last shell message of the placement.
    const QList<SimulatedShell::Call>& log = shell->Log();
    QVERIFY(std::any_of(log.begin(), log.end(),
                        [](const auto& c) { return c.msg == ABM_WINDOWPOSCHANGED; }));
    // A refused request must leave the first holder's registration untouched.
    if (other) QCOMPARE(shell->AutoHideBar(1), other->BarHandle());
}

void tst_AppBarShell::queryPosPastOtherBars_data()
{
    QTest::addColumn<bool>("otherFirst"); // registered before the bar
    QTest::addColumn<TAppBarEdge>("otherEdge");
    QTest::addColumn<bool>("otherAutoHide");
    QTest::addColumn<TAppBarEdge>("edge");
    QTest::addColumn<TRect>("answer"); // to ABM_QUERYPOS
    QTest::addColumn<TRect>("window");
    QTest::addColumn<QRect>("workArea");

    // The answer begins under the other bar's 49 pixels, the bar takes 49 to 98, and 768 - 98 =
    // 670 rows remain as work area.
    QTest::newRow("below another top bar")
        << true << E::abeTop << false << E::abeTop << TRect{0, 49, 1024, 768}
        << TRect{0, 49, 1024, 98} << QRect(0, 98, 1024, 670);
    // Mirrored: the answer ends at 719, the bar takes 719 - 49 = 670 to 719, and the work area
    // keeps the 670 rows above.
    QTest::newRow("above another bottom bar")
        << true << E::abeBottom << false << E::abeBottom << TRect{0, 0, 1024, 719}
        << TRect{0, 670, 1024, 719} << QRect(0, 0, 1024, 670);
    // The query is narrowed by bars on the same edge only. The work area still loses both strips:
    // 768 - 49 - 49 = 670.
    QTest::newRow("a bar on the other edge does not count")
        << true << E::abeBottom << false << E::abeTop << TRect{0, 0, 1024, 768} << kTop
        << QRect(0, 49, 1024, 670);
    QTest::newRow("an auto-hide bar reserves nothing")
        << true << E::abeTop << true << E::abeTop << TRect{0, 0, 1024, 768} << kTop
        << QRect(0, 49, 1024, 719);
    // Bars on one edge keep the order of their registration: the later one goes outside, the
    // first keeps its place against the edge.
    QTest::newRow("a bar registered later does not push")
        << false << E::abeTop << false << E::abeTop << TRect{0, 0, 1024, 768} << kTop
        << QRect(0, 49, 1024, 719);
}

void tst_AppBarShell::queryPosPastOtherBars()
{
    QFETCH(bool, otherFirst);
    QFETCH(TAppBarEdge, otherEdge);
    QFETCH(bool, otherAutoHide);
    QFETCH(TAppBarEdge, edge);
    QFETCH(TRect, answer);
    QFETCH(TRect, window);
    QFETCH(QRect, workArea);
    // init has already registered the bar. It is destroyed and made again after the other one,
    // which is the only way to put it second in the order of registration.
    if (otherFirst) bar = nullptr;
    const auto other = makeBar();
    if (otherFirst) bar = makeBar();
    metrics->setDragFullWindows(false);
    other->setAutoHide(otherAutoHide);
    other->ApplyEdge(otherEdge);
    // With the other bar's messages gone, the first ABM_QUERYPOS found below is the one sent by
    // the bar under test.
    shell->ClearLog();

    bar->ApplyEdge(edge);
    const QList<SimulatedShell::Call>& log = shell->Log();
    const auto query =
        std::find_if(log.begin(), log.end(), [](const auto& c) { return c.msg == ABM_QUERYPOS; });
    // Guards the dereference in the next line: without a query the iterator points past the end of
    // the log.
    QVERIFY(query != log.end());
    QCOMPARE(query->rcOut, answer);
    QCOMPARE(bar->GetWindowRect(), window);
    // No events are delivered in this test, so the other bar has not reacted yet. In the row where
    // it registered later both bars still claim 0 to 49, and the work area loses 49 rows, not 98.
    QCOMPARE(shell->WorkArea(), workArea);
    // The bar must report what the shell knows, not work out an area of its own.
    QCOMPARE(bar->WorkArea(), workArea);
}

void tst_AppBarShell::posChangedReappliesOnlyPlainDockedBar_data()
{
    QTest::addColumn<TAppBarEdge>("edge");
    QTest::addColumn<bool>("autoHide");
    QTest::addColumn<bool>("reapplied");
    QTest::addColumn<TRect>("window");

    // With the first bar in place this one stands at 49 to 98. Once that strip is free the query
    // answers from 0 again, and the bar lands at 0 to 49.
    QTest::newRow("docked: moves up into the freed place") << E::abeTop << false << true << kTop;
    QTest::newRow("floating: stays") << E::abeFloat << false << false << kFloating;
    QTest::newRow("auto-hide: stays hidden") << E::abeTop << true << false << kTopHidden;
}

void tst_AppBarShell::posChangedReappliesOnlyPlainDockedBar()
{
    QFETCH(TAppBarEdge, edge);
    QFETCH(bool, autoHide);
    QFETCH(bool, reapplied);
    QFETCH(TRect, window);
    metrics->setDragFullWindows(false);
    // As the bars keep their order of registration on an edge, the one from init has to go, so
    // that the first bar can take the place against the edge.
    bar = nullptr;
    const auto first = makeBar();
    bar = makeBar();
    first->ApplyEdge(E::abeTop);
    bar->setAutoHide(autoHide);
    bar->ApplyEdge(edge);
    QCoreApplication::sendPostedEvents();
    // Checks that the plain docked bar really was pushed down. Without this the move up, checked
    // at the end, would prove nothing.
    if (edge == E::abeTop && !autoHide) QCOMPARE(bar->GetWindowRect(), (TRect{0, 49, 1024, 98}));
    bar->applied.clear();

    // The first bar gives up its strip: the shell tells the other bars.
    first->ApplyEdge(E::abeFloat);
    QVERIFY(bar->applied.isEmpty()); // through the event loop, not from inside the message
    QCoreApplication::sendPostedEvents();
    // All three bars receive the notification, but only the plain docked one may answer it with a
    // new application of its edge.
    QCOMPARE(bar->applied, reapplied ? QList<TAppBarEdge>{edge} : QList<TAppBarEdge>{});
    QCOMPARE(bar->GetWindowRect(), window);
}

void tst_AppBarShell::screenResizeReplacesDockedBar_data()
{
    QTest::addColumn<TAppBarEdge>("edge");
    QTest::addColumn<bool>("autoHide");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<TRect>("window");
    QTest::addColumn<TRect>("strip");

    // The strip follows the new width as well: 800 instead of 1024, still 49 high.
    QTest::newRow("top, shrunk") << E::abeTop << false << QSize(800, 600) << TRect{0, 0, 800, 49}
                                 << TRect{0, 0, 800, 49};
    // 600 - 49 = 551. A bar left at 719 would be outside the smaller screen.
    QTest::newRow("bottom, shrunk") << E::abeBottom << false << QSize(800, 600)
                                    << TRect{0, 551, 800, 600} << TRect{0, 551, 800, 600};
    // 1024 - 49 = 975. The bar has to move out to the new edge and grow to 1280, not just stay
    // visible.
    QTest::newRow("bottom, grown") << E::abeBottom << false << QSize(1280, 1024)
                                   << TRect{0, 975, 1280, 1024} << TRect{0, 975, 1280, 1024};
    // Other bars never move an auto-hide bar, but a new screen does.
    QTest::newRow("auto-hide bottom, shrunk: hidden at the new edge")
        << E::abeBottom << true << QSize(800, 600) << TRect{0, 598, 800, 647} << TRect{};
    QTest::newRow("floating: stays")
        << E::abeFloat << false << QSize(800, 600) << kFloating << TRect{};
}

void tst_AppBarShell::screenResizeReplacesDockedBar()
{
    QFETCH(TAppBarEdge, edge);
    QFETCH(bool, autoHide);
    QFETCH(QSize, size);
    QFETCH(TRect, window);
    QFETCH(TRect, strip);
    metrics->setDragFullWindows(false);
    bar->setAutoHide(autoHide);
    bar->ApplyEdge(edge);
    QCoreApplication::sendPostedEvents();
    const TRect before = bar->GetWindowRect();

    // The size is known in two places, the metrics and the shell, and they must agree before the
    // notification is handled. The bar reads them only when the queued event arrives.
    metrics->setScreenSize(size.width(), size.height());
    shell->SetScreen(QRect(QPoint(0, 0), size));
    QCOMPARE(bar->GetWindowRect(), before); // through the event loop
    QCoreApplication::sendPostedEvents();
    QCOMPARE(bar->GetWindowRect(), window);
    QCOMPARE(shell->Strip(bar->BarHandle()), strip);
    // The new screen changes the place, not the choice of edge.
    QCOMPARE(bar->Edge(), edge);
}

void tst_AppBarShell::desktopPanelHoldsItsStrip()
{
    // A panel of the desktop's own (a window manager's task bar) that is no bar: a bar docks
    // beside it, and moves when it comes or goes.
    metrics->setDragFullWindows(false);
    shell->SetPanel(platform::appbarmsg::ABE_BOTTOM, 26);
    bar->ApplyEdge(E::abeBottom);
    QCoreApplication::sendPostedEvents();
    // The panel leaves 768 - 26 = 742 rows, and the bar takes the 49 above that: 742 - 49 = 693.
    QCOMPARE(bar->GetWindowRect(), (TRect{0, 693, 1024, 742}));
    QCOMPARE(shell->WorkArea(), QRect(0, 0, 1024, 693));

    // A thickness of 0 takes the panel away. The shell notifies the bars of this just as if a bar
    // had given up its strip.
    shell->SetPanel(platform::appbarmsg::ABE_BOTTOM, 0);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(bar->GetWindowRect(), kBottom);
    QCOMPARE(shell->WorkArea(), QRect(0, 0, 1024, 719));

    bar->ApplyEdge(E::abeTop);
    shell->SetPanel(platform::appbarmsg::ABE_TOP, 30);
    QCoreApplication::sendPostedEvents();
    // The panel came after the bar had docked, yet the bar makes room: it moves from 0 down to 30
    // and ends at 30 + 49 = 79.
    QCOMPARE(bar->GetWindowRect(), (TRect{0, 30, 1024, 79}));
    QCOMPARE(shell->Strip(bar->BarHandle()), (TRect{0, 30, 1024, 79}));
    QCOMPARE(shell->WorkArea(), QRect(0, 79, 1024, 768 - 79));

    // Floating, the bar gives its strip back; the panel keeps its own.
    bar->ApplyEdge(E::abeFloat);
    // No events are needed here: the strip is given back within ApplyEdge. 768 - 30 = 738 rows are
    // left below the panel.
    QCOMPARE(shell->WorkArea(), QRect(0, 30, 1024, 738));
}

void tst_AppBarShell::panelBesideTheBar_data()
{
    using platform::appbarmsg::ABE_BOTTOM;
    using platform::appbarmsg::ABE_LEFT;
    using platform::appbarmsg::ABE_TOP;
    QTest::addColumn<TAppBarEdge>("edge");
    QTest::addColumn<bool>("autoHide");
    QTest::addColumn<quint32>("panelEdge");
    QTest::addColumn<int>("from"); // the panel's extent along its edge; length 0: all of it
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("panelFirst"); // the panel is there before the bar docks
    QTest::addColumn<TRect>("beside");    // the bar with the panel
    QTest::addColumn<TRect>("strip");     // what it reserves then
    QTest::addColumn<QRect>("areaBeside");
    QTest::addColumn<TRect>("alone"); // the panel gone
    QTest::addColumn<QRect>("areaAlone");
    QTest::addColumn<QRect>("areaFloating"); // the panel back and the bar floating

    // A panel 30 pixels thick, as tint2's.
    const TRect top{0, 30, 1024, 79};
    // 768 - 30 = 738 is where the panel begins, and 738 - 49 = 689 the top of the bar on it.
    const TRect bottom{0, 689, 1024, 738};
    const QRect topArea(0, 79, 1024, 689);
    const QRect panelTop(0, 30, 1024, 738);
    const QRect panelBottom(0, 0, 1024, 738);
    // Both orders of arrival must end in the same rectangles. Unlike two bars, where the earlier
    // one keeps the edge, a panel always has the outer place.
    for (bool first : {true, false}) {
        const char* when = first ? "the panel first" : "the panel after the bar";
        QTest::addRow("top, %s", when)
            << E::abeTop << false << ABE_TOP << 0 << 0 << first << top << top << topArea << kTop
            << QRect(0, 49, 1024, 719) << panelTop;
        QTest::addRow("bottom, %s", when)
            << E::abeBottom << false << ABE_BOTTOM << 0 << 0 << first << bottom << bottom
            << QRect(0, 0, 1024, 689) << kBottom << QRect(0, 0, 1024, 719) << panelBottom;
    }
    // The panel covers only 256 to 768 across. The bar does not fit itself around it but goes
    // below over its full width, so the result is that of a full-length panel.
    QTest::newRow("top, a panel narrower than the screen: below it all along")
        << E::abeTop << false << ABE_TOP << 256 << 512 << false << top << top << topArea << kTop
        << QRect(0, 49, 1024, 719) << panelTop;
    // Panel and bar are on opposite edges, so the bar keeps 0 to 49 and only the work area
    // shrinks: 768 - 49 - 30 = 689.
    QTest::newRow("top, the panel at the bottom: stays at the edge")
        << E::abeTop << false << ABE_BOTTOM << 0 << 0 << false << kTop << kTop
        << QRect(0, 49, 1024, 689) << kTop << QRect(0, 49, 1024, 719) << panelBottom;
    // A panel on a neighbouring edge shortens the bar instead of pushing it: Left moves to 30, and
    // 1024 - 30 = 994 columns remain.
    QTest::newRow("top, a panel down the left side: beside its corner")
        << E::abeTop << false << ABE_LEFT << 0 << 0 << false << TRect{30, 0, 1024, 49}
        << TRect{30, 0, 1024, 49} << QRect(30, 49, 994, 719) << kTop << QRect(0, 49, 1024, 719)
        << QRect(30, 0, 994, 768);
    // An auto-hide bar takes the whole edge without asking, over whatever is there.
    QTest::newRow("auto-hide top: hidden at the edge, reserving nothing")
        << E::abeTop << true << ABE_TOP << 0 << 0 << false << kTopHidden << TRect{} << panelTop
        << kTopHidden << QRect(0, 0, 1024, 768) << panelTop;
}

void tst_AppBarShell::panelBesideTheBar()
{
    QFETCH(TAppBarEdge, edge);
    QFETCH(bool, autoHide);
    QFETCH(quint32, panelEdge);
    QFETCH(int, from);
    QFETCH(int, length);
    QFETCH(bool, panelFirst);
    QFETCH(TRect, beside);
    QFETCH(TRect, strip);
    QFETCH(QRect, areaBeside);
    QFETCH(TRect, alone);
    QFETCH(QRect, areaAlone);
    QFETCH(QRect, areaFloating);
    metrics->setDragFullWindows(false);
    bar->setAutoHide(autoHide);
    // Set before docking, the panel is seen by the bar's first query. Set afterwards, it reaches
    // the bar by a notification, which is why the other branch delivers events.
    if (panelFirst) shell->SetPanel(panelEdge, 30, from, length);
    bar->ApplyEdge(edge);
    QCoreApplication::sendPostedEvents();
    if (!panelFirst) {
        shell->SetPanel(panelEdge, 30, from, length);
        QCoreApplication::sendPostedEvents();
    }
    QCOMPARE(bar->GetWindowRect(), beside);
    QCOMPARE(shell->Strip(bar->BarHandle()), strip);
    QCOMPARE(shell->WorkArea(), areaBeside);

    // The panel's program ends: the bar takes the edge.
    shell->SetPanel(panelEdge, 0);
    QCoreApplication::sendPostedEvents();
    // The bar must not stay where the panel had pushed it: the freed strip would otherwise be a
    // gap at the edge.
    QCOMPARE(bar->GetWindowRect(), alone);
    QCOMPARE(shell->WorkArea(), areaAlone);

    // Back, and the bar floats: only the panel's strip stays reserved.
    shell->SetPanel(panelEdge, 30, from, length);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(bar->GetWindowRect(), beside);
    bar->ApplyEdge(E::abeFloat);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(bar->GetWindowRect(), kFloating);
    // The bar's reservation is gone and the panel's remains, so the two were not mixed up when the
    // strip was released.
    QCOMPARE(shell->WorkArea(), areaFloating);
}

void tst_AppBarShell::callbackCodesThroughTheEventLoop_data()
{
    QTest::addColumn<quint32>("code");
    QTest::addColumn<bool>("reapplied");

    // A state change says nothing about free space, so the docked bar has no reason to apply its
    // edge again.
    QTest::newRow("ABN_STATECHANGE") << ABN_STATECHANGE << false;
    QTest::newRow("ABN_POSCHANGED") << ABN_POSCHANGED << true;
    QTest::newRow("ABN_WINDOWARRANGE") << ABN_WINDOWARRANGE << false;
    // A code the bar does not know must be ignored, without an application or a move.
    QTest::newRow("4") << 4u << false;
    QTest::newRow("1124") << 1124u << false;
}

void tst_AppBarShell::callbackCodesThroughTheEventLoop()
{
    QFETCH(quint32, code);
    QFETCH(bool, reapplied);
    // This is the only bar and its own docking notifies only other bars, so the queue is empty
    // when the broadcast below is made.
    bar->ApplyEdge(E::abeBottom);
    bar->applied.clear();
    const TRect before = bar->GetWindowRect();

    shell->Broadcast(code, 1);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(bar->applied, reapplied ? QList<TAppBarEdge>{E::abeBottom} : QList<TAppBarEdge>{});
    // Even the code that leads to a new application changes nothing here, since nobody else has
    // taken or freed space.
    QCOMPARE(bar->GetWindowRect(), before);
    QVERIFY(!bar->FullScreenOpen());
}

void tst_AppBarShell::zOrder_data()
{
    QTest::addColumn<bool>("alwaysOnTop");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<TInsertAfter>("expected");

    // A bar on top steps down to the bottom while a full-screen application is open. A bar that is
    // not on top would not cover it, so its place is the same in both cases.
    QTest::newRow("on top") << true << false << TInsertAfter::TopMost;
    QTest::newRow("on top, full-screen application open") << true << true << TInsertAfter::Bottom;
    QTest::newRow("not on top") << false << false << TInsertAfter::NoTopMost;
    QTest::newRow("not on top, full-screen application open")
        << false << true << TInsertAfter::NoTopMost;
}

void tst_AppBarShell::zOrder()
{
    QFETCH(bool, alwaysOnTop);
    QFETCH(bool, fullScreen);
    QFETCH(TInsertAfter, expected);
    bar->ApplyEdge(E::abeTop);
    bar->setAlwaysOnTop(alwaysOnTop);
    bar->applied.clear();

    // In the rows with false nothing was open before, but the bar is still told and applies its
    // edge once, which the comparison of applied expects for all rows.
    shell->SetFullScreenApp(fullScreen);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(bar->FullScreenOpen(), fullScreen);
    QCOMPARE(bar->applied, QList<TAppBarEdge>{E::abeTop});
    QCOMPARE(shell->ZOrder(bar->BarHandle()), std::optional<TInsertAfter>(expected));

    // The full-screen application closes.
    shell->SetFullScreenApp(false);
    QCoreApplication::sendPostedEvents();
    QVERIFY(!bar->FullScreenOpen());
    // The bar returns to the place its own setting asks for, not to a fixed one.
    QCOMPARE(
        shell->ZOrder(bar->BarHandle()),
        std::optional<TInsertAfter>(alwaysOnTop ? TInsertAfter::TopMost : TInsertAfter::NoTopMost));
}

void tst_AppBarShell::taskButton_data()
{
    QTest::addColumn<TAppBarTaskEntry>("entry");
    QTest::addColumn<TAppBarEdge>("edge");
    QTest::addColumn<bool>("shown");

    QTest::newRow("float dependent, docked")
        << TAppBarTaskEntry::abtFloatDependent << E::abeTop << false;
    QTest::newRow("float dependent, floating")
        << TAppBarTaskEntry::abtFloatDependent << E::abeFloat << true;
    // An unknown edge is neither docked nor floating, so there is nothing to derive the button
    // from, and the hidden state left by docking stays.
    QTest::newRow("float dependent, unknown: unchanged from docked")
        << TAppBarTaskEntry::abtFloatDependent << E::abeUnknown << false;
    QTest::newRow("show, docked") << TAppBarTaskEntry::abtShow << E::abeBottom << true;
    QTest::newRow("hide, floating") << TAppBarTaskEntry::abtHide << E::abeFloat << false;
}

void tst_AppBarShell::taskButton()
{
    QFETCH(TAppBarTaskEntry, entry);
    QFETCH(TAppBarEdge, edge);
    QFETCH(bool, shown);
    bar->ApplyEdge(E::abeTop);
    // The common starting point: docked at the top, without a task button. A row that expects true
    // therefore proves that the button was switched on.
    QCOMPARE(shell->TaskButtonShown(bar->BarHandle()), std::optional<bool>(false));
    bar->setTaskEntry(entry);
    // Unknown comes last, as the bar is unregistered by it.
    if (edge == E::abeUnknown) {
        bar->ApplyEdge(edge);
        QCOMPARE(shell->TaskButtonShown(bar->BarHandle()), std::optional<bool>(shown));
        QVERIFY(!shell->IsRegistered(bar->BarHandle()));
        return;
    }
    bar->ApplyEdge(edge);
    QCOMPARE(shell->TaskButtonShown(bar->BarHandle()), std::optional<bool>(shown));
    // The bar keeps its own record of the button, and it must agree with what the shell was told.
    QCOMPARE(bar->TaskButtonShown(), std::optional<bool>(shown));
}

void tst_AppBarShell::autoHidePlacement_data()
{
    QTest::addColumn<TAppBarEdge>("edge");
    QTest::addColumn<bool>("autoHide");
    QTest::addColumn<bool>("reveal");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<TRect>("expected");

    QTest::newRow("left revealed") << E::abeLeft << true << true << true << TRect{0, 0, 49, 768};
    // Hidden at the left only the columns 0 and 1 stay on the screen: 2 - 49 = -47 to 2.
    QTest::newRow("left hidden: S - W")
        << E::abeLeft << true << false << true << TRect{-47, 0, 2, 768};
    QTest::newRow("top revealed") << E::abeTop << true << true << true << kTop;
    QTest::newRow("top hidden: T - H") << E::abeTop << true << false << true << kTopHidden;
    QTest::newRow("right revealed")
        << E::abeRight << true << true << true << TRect{975, 0, 1024, 768};
    // 1024 - 2 = 1022 is the first visible column, and the bar runs on past the screen to 1022 +
    // 49 = 1071.
    QTest::newRow("right hidden: SW - S")
        << E::abeRight << true << false << true << TRect{1022, 0, 1071, 768};
    QTest::newRow("bottom revealed") << E::abeBottom << true << true << true << kBottom;
    QTest::newRow("bottom hidden: SH - T")
        << E::abeBottom << true << false << true << TRect{0, 766, 1024, 815};
    QTest::newRow("no auto-hide: unchanged") << E::abeTop << false << false << false << kTop;
    // Here the rectangle given is the one proposed for the top edge, so an unwanted change by a
    // floating bar would show.
    QTest::newRow("floating: unchanged") << E::abeFloat << true << false << false << kTop;
}

void tst_AppBarShell::autoHidePlacement()
{
    QFETCH(TAppBarEdge, edge);
    QFETCH(bool, autoHide);
    QFETCH(bool, reveal);
    QFETCH(bool, moved);
    QFETCH(TRect, expected);
    // A bar with all flags is needed because the rows go through all four edges.
    bar = makeBar(TAppBarFlags::all());
    bar->setAutoHide(autoHide);
    bar->ApplyEdge(edge);
    QCOMPARE(bar->AutoHide(), autoHide);

    TRect r;
    // Fills r with the full docked rectangle, the starting point that AutoHidePlacement then
    // shifts in place. A floating bar has no docked rectangle, so the top one is used.
    bar->ProposedRect(edge == E::abeFloat ? E::abeTop : edge, r);
    // The return value tells whether r was taken over by auto-hide. False also means that r is
    // left exactly as it came in.
    QCOMPARE(bar->AutoHidePlacement(reveal, r), moved);
    QCOMPARE(r, expected);
}

void tst_AppBarShell::hideTimerZone_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("hidden");

    // The bar at (0, 0, 1024, 49); the zone reaches 2 x 4 pixels beyond it.
    QTest::newRow("over the bar") << QPoint(500, 20) << false << false;
    // The bar ends at 49 and the zone at 49 + 8 = 57, which is no longer part of it: 56 keeps the
    // bar shown, 57 hides it.
    QTest::newRow("inside the zone below") << QPoint(500, 56) << false << false;
    QTest::newRow("the zone's bottom edge is outside") << QPoint(500, 57) << false << true;
    // The same on the right: 1024 + 8 = 1032, so 1031 is the last column inside.
    QTest::newRow("inside the zone at the right") << QPoint(1031, 20) << false << false;
    QTest::newRow("the zone's right edge is outside") << QPoint(1032, 20) << false << true;
    // 0 - 8 = -8 belongs to the zone. Left and top edges are inclusive, right and bottom ones are
    // not.
    QTest::newRow("the zone's left edge is inside") << QPoint(-8, 20) << false << false;
    QTest::newRow("far away") << QPoint(500, 400) << false << true;
    // While the bar is the active window the pointer does not matter, so it does not slide away
    // under someone using the keyboard.
    QTest::newRow("far away, the bar active") << QPoint(500, 400) << true << false;
}

void tst_AppBarShell::hideTimerZone()
{
    QFETCH(QPoint, pointer);
    QFETCH(bool, active);
    QFETCH(bool, hidden);
    metrics->setDragFullWindows(false);
    bar->setAutoHide(true);
    bar->ApplyEdge(E::abeTop);
    // Docking with auto-hide leaves the bar hidden, and a tick has work only when it is revealed.
    bar->SetRevealed(true);
    QCOMPARE(bar->GetWindowRect(), kTop);

    input->setMessagePos(pointer);
    input->setActiveWindow(active ? bar.get() : nullptr);
    // The tick is called directly instead of waiting for the timer, so the result depends only on
    // the pointer and the active window set above.
    bar->HideTimerTick();
    QCOMPARE(bar->Revealed(), !hidden);
    QCOMPARE(bar->GetWindowRect(), hidden ? kTopHidden : kTop);
}

void tst_AppBarShell::hideTimerRunsOnlyWhileAutoHideInEffect_data()
{
    QTest::addColumn<bool>("autoHide");
    QTest::addColumn<TAppBarEdge>("edge");
    QTest::addColumn<bool>("otherHoldsTop");
    QTest::addColumn<bool>("reveal");
    QTest::addColumn<bool>("running");

    QTest::newRow("floating") << false << E::abeFloat << false << true << false;
    // The wish for auto-hide is kept while the bar floats, but it takes effect only at an edge.
    QTest::newRow("auto-hide stored, floating") << true << E::abeFloat << false << true << false;
    QTest::newRow("docked") << false << E::abeTop << false << true << false;
    // After a refusal the bar is an ordinary docked one, and a running timer could hide a bar that
    // has reserved its strip.
    QTest::newRow("auto-hide refused") << true << E::abeTop << true << true << false;
    QTest::newRow("auto-hide, hidden: nothing to hide")
        << true << E::abeTop << false << false << false;
    QTest::newRow("auto-hide, revealed") << true << E::abeTop << false << true << true;
}

void tst_AppBarShell::hideTimerRunsOnlyWhileAutoHideInEffect()
{
    QFETCH(bool, autoHide);
    QFETCH(TAppBarEdge, edge);
    QFETCH(bool, otherHoldsTop);
    QFETCH(bool, reveal);
    QFETCH(bool, running);
    std::unique_ptr<RecordingBar> other;
    if (otherHoldsTop) {
        other = makeBar();
        other->setAutoHide(true);
        other->ApplyEdge(E::abeTop);
    }
    metrics->setDragFullWindows(false);
    bar->setAutoHide(autoHide);
    bar->ApplyEdge(edge);
    // Three conditions in one: auto-hide is wanted, the bar is at an edge, and the shell granted
    // that edge. The stored flag alone does not show this.
    QCOMPARE(bar->AutoHideInEffect(), autoHide && edge == E::abeTop && !otherHoldsTop);
    // Asked for in the rows without auto-hide too, where it must not start the timer.
    if (reveal) bar->SetRevealed(true);
    QCOMPARE(bar->HideTimer()->isActive(), running);

    // A tick that comes all the same while auto-hide is not in effect does nothing at all.
    const TRect before = bar->GetWindowRect();
    const bool revealed = bar->Revealed();
    // Far outside the zone, so a tick that did not check first whether auto-hide is in effect
    // would hide the bar.
    input->setMessagePos(QPoint(500, 400));
    bar->HideTimerTick();
    if (!running) {
        QCOMPARE(bar->GetWindowRect(), before);
        QCOMPARE(bar->Revealed(), revealed);
        return;
    }
    // A revealed bar's tick hides it, and then the timer has nothing left to do.
    QCOMPARE(bar->GetWindowRect(), kTopHidden);
    QVERIFY(!bar->HideTimer()->isActive());
    bar->SetRevealed(true);
    QVERIFY(bar->HideTimer()->isActive());
    // Leaving the edge while revealed has to stop the timer, or it would go on ticking for a
    // floating bar.
    bar->ApplyEdge(E::abeFloat);
    QVERIFY(!bar->HideTimer()->isActive());
}

void tst_AppBarShell::reapplyLeavesHiddenBarHidden()
{
    metrics->setDragFullWindows(false);
    bar->setAutoHide(true);
    bar->ApplyEdge(E::abeTop);
    bar->SetRevealed(true);
    // Revealed once and hidden again, so the bar is hidden by its own action and not merely
    // because it was just docked.
    bar->SetRevealed(false);
    QCOMPARE(bar->GetWindowRect(), kTopHidden);

    bar->setAlwaysOnTop(false);
    // The z-order has to change without the bar sliding out: a reapplication keeps the hidden
    // state as it finds it.
    bar->ReapplyEdge();
    QCOMPARE(bar->GetWindowRect(), kTopHidden);
    QVERIFY(!bar->Revealed());
    QCOMPARE(shell->ZOrder(bar->BarHandle()), std::optional<TInsertAfter>(TInsertAfter::NoTopMost));

    // Switching auto-hide off reserves the strip again and shows the whole bar.
    bar->setAutoHide(false);
    bar->ReapplyEdge();
    QCOMPARE(bar->GetWindowRect(), kTop);
    QCOMPARE(shell->Strip(bar->BarHandle()), kTop);
    QCOMPARE(shell->AutoHideBar(1), quintptr(0));
}

void tst_AppBarShell::pointerOnTheStripReveals_data()
{
    QTest::addColumn<bool>("enter"); // the window arrived under a resting pointer
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<bool>("revealed");

    // The hidden bar shows the rows 0 and 1, so y = 1 is its last visible row.
    QTest::newRow("moved onto the strip") << false << QPoint(500, 1) << true;
    QTest::newRow("under the pointer when it arrived") << true << QPoint(500, 0) << true;
    QTest::newRow("entered, the pointer elsewhere") << true << QPoint(500, 300) << false;
}

void tst_AppBarShell::pointerOnTheStripReveals()
{
    QFETCH(bool, enter);
    QFETCH(QPoint, pointer);
    QFETCH(bool, revealed);
    metrics->setDragFullWindows(false);
    bar->setAutoHide(true);
    bar->ApplyEdge(E::abeTop);
    // The pointer is parked away from the edge before the window appears, so that showing the
    // window does not reveal the bar early.
    input->setMessagePos(QPoint(500, 300));
    bar->show();
    QVERIFY(QTest::qWaitForWindowExposed(bar.get()));
    QCOMPARE(bar->GetWindowRect(), kTopHidden);

    input->setMessagePos(pointer);
    if (enter) {
        // A window that arrives under a resting pointer gets an enter event but no movement, so
        // this path must reveal the bar by itself. The handler has to look at the position, as the
        // row with the pointer elsewhere must stay hidden.
        QEnterEvent event(bar->mapFromGlobal(QPointF(pointer)),
                          bar->mapFromGlobal(QPointF(pointer)), QPointF(pointer));
        QCoreApplication::sendEvent(bar.get(), &event);
    } else {
        // The position is turned into window coordinates. With the window's top at -47, y = 1 on
        // the screen is row 48 of the 49.
        QTest::mouseMove(bar.get(), bar->mapFromGlobal(pointer));
    }
    QCOMPARE(bar->Revealed(), revealed);
    QCOMPARE(bar->GetWindowRect(), revealed ? kTop : kTopHidden);
    // Revealing by pointer must also start the timer, since nothing else would hide the bar again.
    QCOMPARE(bar->HideTimer()->isActive(), revealed);
}

void tst_AppBarShell::workAreaFromShell()
{
    const auto first = makeBar();
    first->ApplyEdge(E::abeTop);
    QCOMPARE(bar->WorkArea(), QRect(0, 49, 1024, 719));
    // The docking band follows the work area: 16 pixels below the other bar's strip.
    const TAppBarFlags all = TAppBarFlags::all();
    // The band begins where the other bar ends: 49 + 16 = 65 is the first row outside it, so 64
    // docks and 65 floats.
    QCOMPARE(bar->EdgeAtPoint(all, QPoint(512, 64)), E::abeTop);
    QCOMPARE(bar->EdgeAtPoint(all, QPoint(512, 65)), E::abeFloat);
    // Nothing is docked at the bottom, so the band there is measured from the screen: 768 - 16 =
    // 752, and that row belongs to it.
    QCOMPARE(bar->EdgeAtPoint(all, QPoint(512, 752)), E::abeBottom);
}

void tst_AppBarShell::endOfMovePass_data()
{
    QTest::addColumn<TAppBarEdge>("edge");
    QTest::addColumn<int>("width"); // given to the docked window, 0: as docked
    QTest::addColumn<TRect>("floatBounds");

    // A strip as long as its edge would make a useless floating window, so the remembered 300 x
    // 100 is used at the window's top left corner.
    QTest::newRow("a full-width strip takes the floating size")
        << E::abeTop << 0 << TRect{0, 0, 300, 100};
    // At 600 of 1024 pixels the window is no longer a full strip. Its size is taken as wanted, 49
    // high, and the remembered one is replaced.
    QTest::newRow("a narrower window keeps its size") << E::abeTop << 600 << TRect{0, 0, 600, 49};
    QTest::newRow("a full-height strip takes the floating size")
        << E::abeLeft << 0 << TRect{0, 0, 300, 100};
}

void tst_AppBarShell::endOfMovePass()
{
    QFETCH(TAppBarEdge, edge);
    QFETCH(int, width);
    QFETCH(TRect, floatBounds);
    // A bar without the radio's fixed size, last floating at 300 x 100.
    bar = makeBar(TAppBarFlags::all());
    // Opens the limits makeBar fixed; otherwise the widths 300 and 600 could not be set.
    bar->setMinWidth(0);
    bar->setMaxWidth(1024);
    bar->setMinHeight(0);
    bar->setMaxHeight(768);
    bar->setHorzSizeInc(1);
    bar->setVertSizeInc(1);
    bar->setWidth(300);
    bar->setHeight(100);
    // A move loop without any movement. Its end is what stores the current window as the floating
    // bounds: 10 + 300 = 310 and 10 + 100 = 110.
    bar->WmEnterSizeMove();
    bar->WmExitSizeMove();
    QCOMPARE(bar->GetFloatBounds(), (TRect{10, 10, 310, 110}));
    metrics->setDragFullWindows(false);
    bar->ApplyEdge(edge);
    if (width) bar->setWidth(width);

    // Dropped as floating where the window is now.
    bar->WmEnterSizeMove();
    // WmMoving may rewrite this rectangle, but it is not copied back to the window, so the pass at
    // the end works from the window as it was docked.
    TRect r = bar->GetWindowRect();
    // The point (512, 300) is far from all edges, so the proposal is to float.
    bar->WmMoving(r, QPoint(512, 300));
    // During the move Edge already gives the proposal. CurrentEdge, checked after the end of the
    // move, gives the edge really taken.
    QCOMPARE(bar->Edge(), E::abeFloat);
    bar->WmExitSizeMove();
    QCOMPARE(bar->CurrentEdge(), E::abeFloat);
    QCOMPARE(bar->GetFloatBounds(), floatBounds);
    QCOMPARE(bar->GetWindowRect(), floatBounds);
    QCOMPARE(shell->Strip(bar->BarHandle()), TRect{});
}

void tst_AppBarShell::slideFlushesEachFrame()
{
    bar->ApplyEdge(E::abeTop);
    // The flushes counted at each sleep: every frame is handed over before the bar sleeps.
    QList<int> flushedAtSleep;
    // Taken after docking, whose own flushes must not be counted with those of the slide.
    const int before = shell->Flushes();
    clock->onSleep = [&] { flushedAtSleep.append(shell->Flushes() - before); };
    bar->SlideTo(kBottom.Offset(0, -100));
    // The hook refers to local variables. The clock outlives this function and may still be used
    // when the bar is destroyed, so it must be taken off here.
    clock->onSleep = nullptr;
    // 400 divided by 15, rounded up: (400 + 14) / 15 gives 27 sleeps in whole numbers, the last
    // step being a short one.
    QCOMPARE(flushedAtSleep.size(), (400 + 14) / 15);
    // At the first sleep one flush must have been made, at the second two, and so on. A frame sent
    // only after its sleep would leave the count one behind.
    for (qsizetype i = 0; i < flushedAtSleep.size(); ++i)
        QCOMPARE(flushedAtSleep[i], int(i + 1));
}

void tst_AppBarShell::dockOnAMonitor_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QString>("monitor"); // as stored
    QTest::addColumn<TAppBarEdge>("edge");
    QTest::addColumn<TRect>("window"); // and the strip it reserves
    QTest::addColumn<QString>("dockedOn");

    QTest::newRow("side by side, top of the right one")
        << kSideBySide << "right" << E::abeTop << TRect{1024, 0, 2048, 49} << "right";
    QTest::newRow("side by side, bottom of the right one")
        << kSideBySide << "right" << E::abeBottom << TRect{1024, 719, 2048, 768} << "right";
    QTest::newRow("side by side, bottom of the left one")
        << kSideBySide << "left" << E::abeBottom << TRect{0, 719, 1024, 768} << "left";
    QTest::newRow("stacked, top of the lower one")
        << kStacked << "lower" << E::abeTop << TRect{0, 768, 1024, 817} << "lower";
    // The lower monitor ends at 768 + 768 = 1536, and the bar begins at 1536 - 49 = 1487.
    // Positions are those of the whole desktop, not of the monitor.
    QTest::newRow("stacked, bottom of the lower one")
        << kStacked << "lower" << E::abeBottom << TRect{0, 1487, 1024, 1536} << "lower";
    QTest::newRow("stacked, bottom of the upper one")
        << kStacked << "upper" << E::abeBottom << TRect{0, 719, 1024, 768} << "upper";
    // Wider than the primary monitor, whose size the metrics give.
    QTest::newRow("different sizes, top of the larger one")
        << kSizes << "HDMI-1" << E::abeTop << TRect{1024, 0, 2304, 49} << "HDMI-1";
    // The width comes from the monitor, 1024 + 1280 = 2304, and so does the height, 1024 - 49 =
    // 975. The primary's 768 rows must play no part.
    QTest::newRow("different sizes, bottom of the larger one")
        << kSizes << "HDMI-1" << E::abeBottom << TRect{1024, 975, 2304, 1024} << "HDMI-1";
    QTest::newRow("different sizes, bottom of the primary one")
        << kSizes << "DP-1" << E::abeBottom << TRect{0, 719, 1024, 768} << "DP-1";
    // A name that matches no monitor is not an error. The bar docks on the primary one and from
    // then on reports that monitor's name.
    QTest::newRow("the remembered output is gone: the primary one")
        << kSideBySide << "HDMI-9" << E::abeTop << TRect{0, 0, 1024, 49} << "left";
    QTest::newRow("none remembered: the primary one")
        << kStacked << "" << E::abeBottom << TRect{0, 719, 1024, 768} << "upper";
}

void tst_AppBarShell::dockOnAMonitor()
{
    QFETCH(Layout, layout);
    QFETCH(QString, monitor);
    QFETCH(TAppBarEdge, edge);
    QFETCH(TRect, window);
    QFETCH(QString, dockedOn);
    metrics->setDragFullWindows(false);
    shell->SetMonitors(layout);
    // The change of layout queues notifications. They are delivered while the bar still floats, so
    // they do not mix with the docking below.
    QCoreApplication::sendPostedEvents();
    bar->setMonitor(monitor);
    bar->ApplyEdge(edge);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(bar->GetWindowRect(), window);
    QCOMPARE(shell->Strip(bar->BarHandle()), window);
    QCOMPARE(bar->Monitor(), dockedOn);
    // Its strip comes out of its own monitor's work area only.
    for (const TMonitor& m : bar->Monitors()) {
        const bool own = m.Name == dockedOn;
        TRect expected = m.Bounds;
        // Only one side of the bar's own monitor moves in, up to the inner edge of the window. At
        // the top of the right monitor Top goes from 0 to 49; the others must keep their full
        // bounds.
        if (own)
            (edge == E::abeTop ? expected.Top : expected.Bottom) =
                edge == E::abeTop ? window.Bottom : window.Top;
        QCOMPARE(m.WorkArea, expected);
    }
    // Floating and docked again, it goes back to the same monitor.
    bar->ApplyEdge(E::abeFloat);
    QCOMPARE(shell->Strip(bar->BarHandle()), TRect{});
    // No name is set again here: the bar has to remember the monitor while it floats.
    bar->ApplyEdge(edge);
    QCOMPARE(bar->GetWindowRect(), window);
}

void tst_AppBarShell::monitorUnpluggedWhileDocked_data()
{
    QTest::addColumn<bool>("autoHide");
    QTest::addColumn<TRect>("before");
    QTest::addColumn<TRect>("after");

    QTest::newRow("docked") << false << TRect{1024, 0, 2048, 49} << kTop;
    // An auto-hide bar is moved by no other bar, but by its monitor going.
    QTest::newRow("auto-hide, hidden") << true << TRect{1024, -47, 2048, 2} << kTopHidden;
}

void tst_AppBarShell::monitorUnpluggedWhileDocked()
{
    QFETCH(bool, autoHide);
    QFETCH(TRect, before);
    QFETCH(TRect, after);
    metrics->setDragFullWindows(false);
    shell->SetMonitors(kSideBySide);
    QCoreApplication::sendPostedEvents();
    bar->setMonitor(QStringLiteral("right"));
    bar->setAutoHide(autoHide);
    bar->ApplyEdge(E::abeTop);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(bar->GetWindowRect(), before);
    bar->applied.clear();

    // Only the left monitor remains, so the rectangle the bar stands in no longer lies on any
    // screen.
    shell->SetMonitors({kSideBySide[0]});
    QCOMPARE(bar->GetWindowRect(), before); // through the event loop
    QCoreApplication::sendPostedEvents();
    QCOMPARE(bar->GetWindowRect(), after);
    // The stored name changes with the move, which is why plugging the right monitor in again does
    // not bring the bar back.
    QCOMPARE(bar->Monitor(), QStringLiteral("left"));
    QCOMPARE(bar->applied, QList<TAppBarEdge>{E::abeTop});
    // The strip has to follow to the left monitor, while a hidden bar had none and gets none.
    QCOMPARE(shell->Strip(bar->BarHandle()), autoHide ? TRect{} : kTop);

    // Plugged in again, it stays on the monitor it stands on now.
    shell->SetMonitors(kSideBySide);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(bar->GetWindowRect(), after);
}

void tst_AppBarShell::droppedOnAMonitor_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QPoint>("drop");
    QTest::addColumn<TAppBarEdge>("edge");
    QTest::addColumn<TRect>("window");
    QTest::addColumn<QString>("monitor");

    QTest::newRow("side by side, the right one's top")
        << kSideBySide << QPoint(1536, 3) << E::abeTop << TRect{1024, 0, 2048, 49} << "right";
    QTest::newRow("side by side, the right one's bottom")
        << kSideBySide << QPoint(1300, 765) << E::abeBottom << TRect{1024, 719, 2048, 768}
        << "right";
    QTest::newRow("side by side, the left one's bottom")
        << kSideBySide << QPoint(700, 765) << E::abeBottom << TRect{0, 719, 1024, 768} << "left";
    // The floating window hangs from the pointer, centred across and with its top at the pointer's
    // height: 1536 - 385 to 1536 + 385 makes 770, and 400 + 67 = 467.
    QTest::newRow("side by side, the middle of the right one: floats")
        << kSideBySide << QPoint(1536, 400) << E::abeFloat
        << TRect{1536 - 385, 400, 1536 + 385, 467} << "right";
    // 770 is two rows below the border between the monitors. The band of the monitor under the
    // pointer counts, so this is the lower one's top.
    QTest::newRow("stacked, the lower one's top")
        << kStacked << QPoint(512, 770) << E::abeTop << TRect{0, 768, 1024, 817} << "lower";
    // Three rows above the same border, at 765, the pointer is still on the upper monitor and
    // docks at its bottom.
    QTest::newRow("stacked, the upper one's bottom")
        << kStacked << QPoint(512, 765) << E::abeBottom << TRect{0, 719, 1024, 768} << "upper";
    QTest::newRow("different sizes, the larger one's bottom")
        << kSizes << QPoint(2000, 1020) << E::abeBottom << TRect{1024, 975, 2304, 1024} << "HDMI-1";
}

void tst_AppBarShell::droppedOnAMonitor()
{
    QFETCH(Layout, layout);
    QFETCH(QPoint, drop);
    QFETCH(TAppBarEdge, edge);
    QFETCH(TRect, window);
    QFETCH(QString, monitor);
    metrics->setDragFullWindows(false);
    shell->SetMonitors(layout);
    QCoreApplication::sendPostedEvents();
    bar->ApplyEdge(E::abeTop); // on the primary monitor
    QCOMPARE(bar->Monitor(), layout[0].name);

    // The bar's own move loop: the tracking rectangle follows the pointer to the drop point.
    bar->WmEnterSizeMove();
    // Passed on by reference: WmMoving replaces it with the proposed rectangle, which is then
    // given to the window below.
    TRect r = bar->GetWindowRect();
    bar->WmMoving(r, drop);
    QCOMPARE(bar->Edge(), edge);
    QCOMPARE(bar->Monitor(), monitor); // the proposal's
    // Does by hand what a window system's move loop does after each step. The end of the move
    // expects the window to be where the proposal put it.
    bar->setLeft(r.Left);
    bar->setTop(r.Top);
    bar->setWidth(r.Width());
    bar->setHeight(r.Height());
    // The proposal becomes real here: the edge is applied and the strip on the new monitor
    // reserved.
    bar->WmExitSizeMove();
    QCOMPARE(bar->CurrentEdge(), edge);
    QCOMPARE(bar->GetWindowRect(), window);
    QCOMPARE(bar->Monitor(), monitor);
    QCOMPARE(shell->Strip(bar->BarHandle()), IsDocked(edge) ? window : TRect{});
}

void tst_AppBarShell::panelCountsOnlyOnItsMonitor()
{
    // A panel 30 pixels thick along the top of the right monitor only, as tint2 on one monitor.
    metrics->setDragFullWindows(false);
    shell->SetMonitors(kSideBySide);
    // The panel's extent is given in desktop coordinates: it starts at 1024, where the right
    // monitor begins, and is 1024 long.
    shell->SetPanel(platform::appbarmsg::ABE_TOP, 30, 1024, 1024);
    QCoreApplication::sendPostedEvents();
    bar->ApplyEdge(E::abeTop);
    QCOMPARE(bar->GetWindowRect(), kTop);
    // The new name has no effect until the edge is applied again.
    bar->setMonitor(QStringLiteral("right"));
    bar->ApplyEdge(E::abeTop);
    QCOMPARE(bar->GetWindowRect(), (TRect{1024, 30, 2048, 79}));
    const std::vector<TMonitor> monitors = bar->Monitors();
    // Checked before the list is indexed, and it stops the test if a monitor is missing.
    QCOMPARE(monitors.size(), size_t(2));
    QCOMPARE(monitors[0].WorkArea, (TRect{0, 0, 1024, 768}));
    // Panel and bar both come off the right monitor, 30 + 49 = 79, and the left one keeps its full
    // height.
    QCOMPARE(monitors[1].WorkArea, (TRect{1024, 79, 2048, 768}));
    // The panel goes: the bar moves up to the right monitor's edge.
    shell->SetPanel(platform::appbarmsg::ABE_TOP, 0);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(bar->GetWindowRect(), (TRect{1024, 0, 2048, 49}));
}

void tst_AppBarShell::destroyRemovesRegistration()
{
    metrics->setDragFullWindows(false);
    const auto second = makeBar();
    bar->ApplyEdge(E::abeTop);
    second->ApplyEdge(E::abeTop);
    QCOMPARE(second->GetWindowRect(), (TRect{0, 49, 1024, 98}));
    // Delivers what the two dockings queued. Otherwise the second bar could owe its later
    // application to them and not to the destruction.
    QCoreApplication::sendPostedEvents();
    bar->applied.clear();
    second->applied.clear();
    shell->ClearLog();

    const quintptr handle = bar->BarHandle();
    bar->DestroyBarWindow();
    // Destruction is an application of the unknown edge, made at once and not through the event
    // loop. It is also what takes the registration back.
    QCOMPARE(bar->applied, QList<TAppBarEdge>{E::abeUnknown});
    QVERIFY(messagesOf(*bar).contains(QStringLiteral("REMOVE 5 = 1")));
    QVERIFY(!shell->IsRegistered(handle));
    // The second bar has not been told yet and still stands at 49 to 98, so the work area goes on
    // beginning at 98.
    QCOMPARE(shell->WorkArea(), QRect(0, 98, 1024, 670));
    // The freed strip moves the other bar up.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(second->applied, QList<TAppBarEdge>{E::abeTop});
    QCOMPARE(second->GetWindowRect(), kTop);
    // A notification that comes after the destruction finds no bar.
    QCoreApplication::postEvent(bar.get(), new platform::ShellCallbackEvent(ABN_POSCHANGED, 0));
    QCoreApplication::sendPostedEvents();
    // The object still exists and the event reaches it, but without a window it must not dock
    // again, so the list is unchanged.
    QCOMPARE(bar->applied, QList<TAppBarEdge>{E::abeUnknown});
}

void tst_AppBarShell::pressAnywhereActivates()
{
    // The button belongs to the client area and is deleted together with the bar.
    auto* button = new QPushButton(QStringLiteral("Mute"), bar->ClientArea());
    button->setGeometry(2, 8, 25, 25);
    bar->show();
    QVERIFY(QTest::qWaitForWindowExposed(bar.get()));
    QWidget elsewhere;
    elsewhere.setGeometry(400, 400, 100, 100);
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    // Makes sure the other window has the activation; otherwise the check after the click would
    // pass without the bar doing anything.
    QVERIFY(!bar->isActiveWindow());

    // A control keeps its click and the bar still takes the keyboard focus. The press goes in
    // as the window system delivers it, to the window.
    int clicks = 0;
    // The lambda counts in a local variable while the button lives on until cleanup, so no click
    // may follow after this function returns.
    connect(button, &QPushButton::clicked, this, [&clicks] { ++clicks; });
    // The button lies inside the client area, so its point has to be converted to the coordinates
    // of the bar's window.
    const QPoint at = button->mapTo(bar.get(), QPoint(5, 5));
    QTest::mouseClick(bar->windowHandle(), Qt::LeftButton, {}, at);
    // Activation is confirmed by the window system some time later, so the check is repeated while
    // events are processed.
    QTRY_VERIFY(bar->isActiveWindow());
    // The press that activates the bar must still reach the button, and exactly once.
    QCOMPARE(clicks, 1);
}

// Supplies main with a QApplication, which the widgets need. The class is declared in a source
// file, so its moc output has to be included after it.
QTEST_MAIN(tst_AppBarShell)
#include "tst_AppBarShell.moc"
