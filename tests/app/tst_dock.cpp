// The main window as a dock: the dock commands, auto-hide and always-on-top, and the dock state
// kept across starts, on the simulated shell.
#include "AppBarTestSupport.h"
#include "MainFixture.h"

#include "controls/MenuItem.h"
#include "platform/core/Exception.h"
#include "platform/shell/SimulatedShell.h"

#include <QTest>

namespace
{

// Lets the pass posted at window creation run, as the message loop does right after start-up.
void runPostedPass()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Tests that look at the menu checks or the stored "Dock" go through here, since these are settled
// by the first pass and not by start(). The window belongs to the fixture, so the reference lasts
// only until f.form is reset.
TfrmMain& startAndSettle(MainFixture& f)
{
    TfrmMain& w = f.start();
    runPostedPass();
    return w;
}

// Another application bar on the same shell that holds the auto-hide place of an edge.
class OtherBar : public TAppBar
{
public:
    explicit OtherBar(MainFixture& f) : TAppBar(f.services.bar) {}
};

} // namespace

// Values a test needs go into the store before the window is started; the window is then compared
// with what the shell and the store hold. The default screen is 1024 by 768; a docked bar is 49
// high, a floating window 770 by 67.
class TestDock : public QObject
{
    Q_OBJECT
private slots:
    // Three starting places times three commands give nine rows, among them the command for the
    // place the window already has.
    void everyCommandFromEveryEdge_data()
    {
        QTest::addColumn<QString>("startDock");
        QTest::addColumn<int>("command"); // 0 top, 1 bottom, 2 floating
        QTest::addColumn<TAppBarEdge>("edge");
        const QStringList starts{"Float", "Top", "Bottom"};
        const char* names[] = {"top", "bottom", "floating"};
        const TAppBarEdge edges[] = {TAppBarEdge::abeTop, TAppBarEdge::abeBottom,
                                     TAppBarEdge::abeFloat};
        for (const QString& s : starts)
            for (int c = 0; c < 3; ++c)
                QTest::newRow(qPrintable(s + QStringLiteral(" -> ") + QLatin1String(names[c])))
                    << s << c << edges[c];
    }
    void everyCommandFromEveryEdge()
    {
        QFETCH(QString, startDock);
        QFETCH(int, command);
        QFETCH(TAppBarEdge, edge);
        MainFixture f;
        f.store("Dock", startDock);
        f.store("X", 120);
        f.store("Y", 90);
        TfrmMain& w = startAndSettle(f);
        TMenuItem* items[] = {w.mnuDockTop, w.mnuDockBottom, w.mnuFloating};
        items[command]->Click();
        QCOMPARE(w.Edge(), edge);
        QVERIFY(w.mnuDockTop->Checked() == (command == 0));
        QVERIFY(w.mnuDockBottom->Checked() == (command == 1));
        QVERIFY(w.mnuFloating->Checked() == (command == 2));
        const bool floating = edge == TAppBarEdge::abeFloat;
        // The tray icon and the task button go with floating; a docked bar has neither.
        QCOMPARE(f.tray.isActive(), floating);
        QCOMPARE(f.shell.TaskButtonShown(w.BarHandle()), std::optional<bool>(floating));
        QCOMPARE(f.stored("Dock"), TValue(floating ? "Float" : command == 0 ? "Top" : "Bottom"));
        QCOMPARE(f.stored("X"), TValue(120));
        QCOMPARE(f.stored("Y"), TValue(90));
        if (floating) {
            QCOMPARE(w.GetWindowRect(), (TRect{120, 90, 120 + 770, 90 + 67}));
            QVERIFY(f.shell.Strip(w.BarHandle()).Width() == 0);
        } else {
            const TRect r = w.GetWindowRect();
            QCOMPARE(r.Height(), 49);
            QCOMPARE(r.Width(), 1024);
            QCOMPARE(r.Top, command == 0 ? 0 : 768 - 49);
            // The work area must shrink by exactly the strip: a bar at the top moves its start to
            // 49, a bar at the bottom leaves it at 0, and either way 719 rows remain.
            QCOMPARE(f.shell.WorkArea(),
                     command == 0 ? QRect(0, 49, 1024, 768 - 49) : QRect(0, 0, 1024, 768 - 49));
        }
    }

    // Choosing the edge the window already has is not skipped: the command runs through and writes
    // the same value three times, while rectangle, check and tray stay as they were.
    void topWhileDockedAtTopWritesDockThreeTimes()
    {
        MainFixture f;
        f.store("Dock", "Top");
        TfrmMain& w = startAndSettle(f);
        const TRect before = w.GetWindowRect();
        const qsizetype logBefore = f.settings.writeLog().size();
        w.mnuDockTop->Click();
        const QStringList log = f.settings.writeLog().mid(logBefore);
        QCOMPARE(log, (QStringList{"Dock=Top", "Dock=Top", "Dock=Top"}));
        QCOMPARE(w.GetWindowRect(), before);
        QVERIFY(w.mnuDockTop->Checked());
        QVERIFY(!f.tray.isActive());
    }

    void autoHideWhileFloatingOnlyStoresThenHidesOnceDocked()
    {
        MainFixture f;
        TfrmMain& w = startAndSettle(f);
        const TRect before = w.GetWindowRect();
        w.mnuAutoHide->Click();
        QVERIFY(w.mnuAutoHide->Checked());
        QVERIFY(w.AutoHide());
        QCOMPARE(f.stored("AutoHide"), TValue(1));
        QCOMPARE(w.GetWindowRect(), before);
        w.mnuDockTop->Click();
        // Edge 1 is the top, the edge just docked to. The choice stored while floating takes
        // effect with no second click on auto-hide.
        QCOMPARE(f.shell.AutoHideBar(1), w.BarHandle());
        // Hidden at the top: only 2 × SM_CYBORDER of it stays on the screen.
        QCOMPARE(w.GetWindowRect().Top, 2 - 49);
        QCOMPARE(f.shell.WorkArea(), QRect(0, 0, 1024, 768));
        w.mnuAutoHide->Click();
        QCOMPARE(f.stored("AutoHide"), TValue(0));
        QCOMPARE(w.GetWindowRect().Top, 0);
        QCOMPARE(f.shell.WorkArea(), QRect(0, 49, 1024, 768 - 49));
    }

    // Refused after start-up, the choice is undone everywhere: check, property and stored value go
    // back to off. During start-up the same refusal is treated otherwise, see
    // refusalDuringStartUpKeepsTheStoredChoice.
    void refusalAfterStartUpUnchecksAndStoresZero()
    {
        MainFixture f;
        OtherBar other(f);
        other.CreateBarWindow();
        other.setAutoHide(true);
        // The other bar has to hold the top edge before the main window asks for it, or nothing
        // would be refused.
        other.ApplyEdge(TAppBarEdge::abeTop);
        QCOMPARE(f.shell.AutoHideBar(1), other.BarHandle());
        f.store("Dock", "Top");
        TfrmMain& w = startAndSettle(f);
        f.dialogs.messages.clear();
        w.mnuAutoHide->Click();
        QCOMPARE(f.dialogs.texts(),
                 QStringList{"There is already an auto hidden window on this edge.\n\rOnly one "
                             "auto hidden window is allowed on each edge."});
        QVERIFY(!w.mnuAutoHide->Checked());
        QVERIFY(!w.AutoHide());
        QCOMPARE(f.stored("AutoHide"), TValue(0));
        // Docked without auto-hide: it reserves its strip.
        QCOMPARE(w.GetWindowRect().Top, 0);
        QVERIFY(f.shell.Strip(w.BarHandle()).Height() == 49);
        // The main window's bar goes first, then the other, both while the fixture and its shell
        // still exist.
        w.DestroyBarWindow();
        other.DestroyBarWindow();
    }

    // Here the check and the property part ways: the menu and the store keep the choice, so a
    // later start reads 1 again, while the bar itself does not hide because the edge is taken. One
    // message is shown.
    void refusalDuringStartUpKeepsTheStoredChoice()
    {
        MainFixture f;
        OtherBar other(f);
        other.CreateBarWindow();
        other.setAutoHide(true);
        other.ApplyEdge(TAppBarEdge::abeTop);
        f.store("Dock", "Top");
        f.store("AutoHide", 1);
        TfrmMain& w = startAndSettle(f);
        QCOMPARE(f.dialogs.messages.size(), 1);
        QVERIFY(w.mnuAutoHide->Checked());
        QVERIFY(!w.AutoHide());
        QCOMPARE(f.stored("AutoHide"), TValue(1));
        QCOMPARE(w.Edge(), TAppBarEdge::abeTop);
        w.DestroyBarWindow();
        other.DestroyBarWindow();
    }

    // start() is used alone here, to see the state between the window's creation and the first
    // pass. After start() the floating rectangle is right, but "Top" is still checked and "Dock"
    // is not stored; the pass then moves the check and leaves "Dock", "X" and "Y" in the store.
    void firstStartFloatsAndTheFirstPassRecordsIt()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        QCOMPARE(w.GetWindowRect(), (TRect{10, 10, 780, 77}));
        QVERIFY(!w.AlwaysOnTop());
        QCOMPARE(f.shell.ZOrder(w.BarHandle()),
                 std::optional<TInsertAfter>(TInsertAfter::NoTopMost));
        // Until the message loop runs, the menu shows the window description's check.
        QVERIFY(w.mnuDockTop->Checked());
        QVERIFY(!f.hasStored("Dock"));
        runPostedPass();
        QVERIFY(w.mnuFloating->Checked());
        QCOMPARE(f.stored("Dock"), TValue("Float"));
        QCOMPARE(f.stored("X"), TValue(10));
        QCOMPARE(f.stored("Y"), TValue(10));
        QVERIFY(f.tray.isActive());
    }

    // The stored corner waits while the window is docked: the bottom bar does not use 300,200, and
    // the later float command does, with the floating size.
    void startDockedAtTheBottomFloatsAtTheStoredCornerLater()
    {
        MainFixture f;
        f.store("Dock", "Bottom");
        f.store("X", 300);
        f.store("Y", 200);
        TfrmMain& w = startAndSettle(f);
        QCOMPARE(w.Edge(), TAppBarEdge::abeBottom);
        QCOMPARE(w.GetWindowRect().Top, 768 - 49);
        QVERIFY(w.mnuDockBottom->Checked());
        QVERIFY(!f.tray.isActive());
        w.mnuFloating->Click();
        QCOMPARE(w.Edge(), TAppBarEdge::abeFloat);
        QCOMPARE(w.GetWindowRect().Left, 300);
        QCOMPARE(w.GetWindowRect().Top, 200);
        QCOMPARE(w.GetWindowRect().Width(), 770);
        QVERIFY(f.tray.isActive());
    }

    // Only "Top" and "Bottom" dock, in that exact case. The other texts tried here float, even
    // "Left", which also names an edge.
    void dockTextIsComparedExactly_data()
    {
        QTest::addColumn<QString>("dock");
        QTest::addColumn<TAppBarEdge>("edge");
        QTest::newRow("Top") << "Top" << TAppBarEdge::abeTop;
        QTest::newRow("Bottom") << "Bottom" << TAppBarEdge::abeBottom;
        QTest::newRow("top") << "top" << TAppBarEdge::abeFloat;
        QTest::newRow("BOTTOM") << "BOTTOM" << TAppBarEdge::abeFloat;
        QTest::newRow("Left") << "Left" << TAppBarEdge::abeFloat;
        QTest::newRow("empty") << "" << TAppBarEdge::abeFloat;
    }
    void dockTextIsComparedExactly()
    {
        QFETCH(QString, dock);
        QFETCH(TAppBarEdge, edge);
        MainFixture f;
        f.store("Dock", dock);
        TfrmMain& w = startAndSettle(f);
        QCOMPARE(w.Edge(), edge);
        QCOMPARE(f.tray.isActive(), edge == TAppBarEdge::abeFloat);
    }

    void alwaysOnTopReordersAtOnce()
    {
        MainFixture f;
        TfrmMain& w = startAndSettle(f);
        w.mnuAlwaysOnTop->Click();
        QVERIFY(w.mnuAlwaysOnTop->Checked());
        QCOMPARE(f.stored("AlwaysOnTop"), TValue(1));
        QCOMPARE(f.shell.ZOrder(w.BarHandle()), std::optional<TInsertAfter>(TInsertAfter::TopMost));
        // The bar gives way to a full-screen application even when it is set to stay on top. The
        // change may need the event loop, which the retrying comparison runs.
        f.shell.SetFullScreenApp(true);
        QTRY_COMPARE(f.shell.ZOrder(w.BarHandle()),
                     std::optional<TInsertAfter>(TInsertAfter::Bottom));
        f.shell.SetFullScreenApp(false);
        w.mnuAlwaysOnTop->Click();
        QCOMPARE(f.stored("AlwaysOnTop"), TValue(0));
        QCOMPARE(f.shell.ZOrder(w.BarHandle()),
                 std::optional<TInsertAfter>(TInsertAfter::NoTopMost));
    }

    // Both starts share one fixture and so one store. The corner is moved while floating and put
    // in force by ReapplyEdge(), then the window docks, so the second start must find an option, a
    // corner and an edge set at different moments.
    void restartFindsEdgeOptionsAndCorner()
    {
        MainFixture f;
        {
            TfrmMain& w = startAndSettle(f);
            w.mnuAlwaysOnTop->Click();
            w.setLeft(200);
            w.setTop(150);
            w.ReapplyEdge();
            w.mnuDockBottom->Click();
            w.close();
            // The first window is destroyed before the second is started. The inner block ends
            // with it, since w refers to a destroyed window from here on.
            f.form.reset();
        }
        QCOMPARE(f.stored("Dock"), TValue("Bottom"));
        TfrmMain& w = startAndSettle(f);
        QCOMPARE(w.Edge(), TAppBarEdge::abeBottom);
        QVERIFY(w.AlwaysOnTop());
        w.mnuFloating->Click();
        QCOMPARE(w.GetWindowRect().Left, f.stored("X").AsInteger());
        QCOMPARE(w.GetWindowRect().Top, f.stored("Y").AsInteger());
    }

    // Two screens of 1024 by 768 lie side by side, so a bar on the right one spans 1024 to 2048. A
    // name that is missing or matches no screen falls back to the left one, and the first pass
    // stores the name really used.
    void monitorKeptAcrossStarts_data()
    {
        QTest::addColumn<QString>("stored"); // "Monitor" at start; empty: none in the store
        QTest::addColumn<TRect>("window");
        QTest::addColumn<QString>("after"); // "Monitor" once the first pass has run

        QTest::newRow("the right one") << "right" << TRect{1024, 0, 2048, 49} << "right";
        QTest::newRow("the primary one") << "left" << TRect{0, 0, 1024, 49} << "left";
        QTest::newRow("gone: the primary one, and stored")
            << "HDMI-2" << TRect{0, 0, 1024, 49} << "left";
        QTest::newRow("a store from before monitors: the primary one")
            << "" << TRect{0, 0, 1024, 49} << "left";
    }

    void monitorKeptAcrossStarts()
    {
        QFETCH(QString, stored);
        QFETCH(TRect, window);
        QFETCH(QString, after);
        MainFixture f;
        f.shell.SetMonitors(
            {{"left", QRect(0, 0, 1024, 768)}, {"right", QRect(1024, 0, 1024, 768)}});
        f.store("Dock", "Top");
        if (!stored.isEmpty()) f.store("Monitor", stored);
        TfrmMain& w = startAndSettle(f);
        QCOMPARE(w.GetWindowRect(), window);
        QCOMPARE(f.stored("Monitor"), TValue(after));
    }

    void dockCommandsDockOnTheMonitorStoodOn()
    {
        // Floating over the right monitor, "&Top" docks it there and "&Bottom" keeps it there;
        // floated back over the left one, "&Bottom" docks it on the left. (A restart reads the
        // stored monitor: monitorKeptAcrossStarts.)
        MainFixture f;
        f.shell.SetMonitors(
            {{"left", QRect(0, 0, 1024, 768)}, {"right", QRect(1024, 0, 1024, 768)}});
        f.store("X", 1200);
        f.store("Y", 300);
        TfrmMain& w = startAndSettle(f);
        QCOMPARE(w.GetWindowRect(), (TRect{1200, 300, 1970, 367}));
        w.mnuDockTop->Click();
        QCOMPARE(w.GetWindowRect(), (TRect{1024, 0, 2048, 49}));
        QCOMPARE(f.stored("Monitor"), TValue("right"));
        w.mnuDockTop->Click();
        QCOMPARE(w.GetWindowRect(), (TRect{1024, 0, 2048, 49}));
        w.mnuDockBottom->Click();
        QCOMPARE(w.GetWindowRect(), (TRect{1024, 719, 2048, 768}));
        QCOMPARE(f.stored("Dock"), TValue("Bottom"));

        w.mnuFloating->Click();
        QCOMPARE(w.GetWindowRect(), (TRect{1200, 300, 1970, 367}));
        // MoveFloatBoundsTo() changes the floating bounds and ReapplyEdge() puts them in force;
        // the next dock command picks the screen from where the window then stands.
        w.MoveFloatBoundsTo(QPoint(100, 300));
        w.ReapplyEdge();
        QCOMPARE(f.stored("Monitor"), TValue("right")); // floating changes nothing stored
        w.mnuDockBottom->Click();
        QCOMPARE(w.GetWindowRect(), (TRect{0, 719, 1024, 768}));
        QCOMPARE(f.stored("Monitor"), TValue("left"));
        // The right screen must have its full height back, or the strip of the earlier dock would
        // still be held there.
        QCOMPARE(f.shell.Monitors()[1].WorkArea, (TRect{1024, 0, 2048, 768}));
    }

    // Left as designed: with the store unreadable, "&Floating" gets checked, the conversion of
    // the "Float" text fails with the platform's message and the edge stays.
    void floatingWithAnUnreadableStoreStopsHalfWay()
    {
        MainFixture f;
        f.store("Dock", "Top");
        TfrmMain& w = startAndSettle(f);
        // The store is closed only now, because the start itself has to read "Top" from it.
        f.settings.setOpenable(false);
        try {
            w.mnuFloatingClick();
            QFAIL("no exception");
        } catch (const EVariantTypeCastError& e) {
            QCOMPARE(e.message(), QStringLiteral("Invalid variant type conversion"));
        }
        // The check was set before the conversion failed and is not taken back, so menu and edge
        // disagree until a click with a readable store completes the command.
        QVERIFY(w.mnuFloating->Checked());
        QCOMPARE(w.Edge(), TAppBarEdge::abeTop);
        f.settings.setOpenable(true);
        w.mnuFloating->Click();
        QCOMPARE(w.Edge(), TAppBarEdge::abeFloat);
    }
};

QTEST_MAIN(TestDock)
#include "tst_dock.moc"
