// The simulated shell's rules and the choice of shell.
#include "AppBarTestSupport.h"
#include "platform/shell/Shell.h"
#include "platform/shell/ShellCallbackEvent.h"
#include "platform/shell/SimulatedShell.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

using namespace platform::appbarmsg;
using platform::SimulatedShell;

namespace
{

// A window that the shell can post its notifications to; it records them.
class Receiver : public QWidget
{
public:
    // The wParam and lParam of each notification, in order of arrival.
    QList<QPair<quintptr, qintptr>> got;
    // Asking for winId makes Qt create the native window if there is none yet, so an unshown
    // widget has a handle too.
    quintptr handle() const { return quintptr(winId()); }

protected:
    bool event(QEvent* e) override
    {
        // The type is compared first because the cast below is unchecked; other events go on to
        // QWidget.
        if (e->type() != platform::ShellCallbackEvent::eventType()) return QWidget::event(e);
        const auto* c = static_cast<platform::ShellCallbackEvent*>(e);
        got.append({c->WParam, c->LParam});
        return true;
    }
};

// Sets an environment variable for one test and puts the old value back, pass or fail.
class EnvGuard
{
public:
    // The old value is read in the initialisers, before the body changes it. Having no value
    // stands for a variable that was unset, which is not the same as one set to an empty text.
    EnvGuard(const char* name, const QByteArray& value)
        : m_name(name),
          m_old(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                : std::nullopt)
    {
        // A null array asks for the variable to be unset; an empty one that is not null sets it to
        // nothing.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvGuard()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard, as a string literal does.
    const char* m_name;
    std::optional<QByteArray> m_old;
};

} // namespace

// Two bars talk to one simulated shell through msg, and their receivers collect what it posts
// back. Qt Test calls init and cleanup around every test and every table row, so registrations,
// strips and the message log never carry over.
class tst_SimulatedShell : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void registration();
    void positions_data();
    void positions();
    void workArea();
    void monitors();
    void autoHidePerEdge();
    void notifications();
    void windowManagerState();
    void choice_data();
    void choice();

private:
    quintptr msg(quint32 m, const Receiver& bar, quint32 edge, TRect* rc = nullptr,
                 qintptr lParam = 0);

    std::unique_ptr<SimulatedShell> shell;
    std::unique_ptr<Receiver> a;
    std::unique_ptr<Receiver> b;
};

void tst_SimulatedShell::init()
{
    shell = std::make_unique<SimulatedShell>(QRect(0, 0, 1024, 768));
    a = std::make_unique<Receiver>();
    b = std::make_unique<Receiver>();
}

void tst_SimulatedShell::cleanup()
{
    // Deleting a receiver also discards the notifications still posted to it, so none is left for
    // the next test.
    b.reset();
    a.reset();
    shell.reset();
}

// Sends one application bar message for the given bar. The rectangle goes both ways: the shell's
// answer is written back over the caller's, so one that is used again must be set anew unless the
// answer is wanted. Without a rectangle the default one is sent and the answer is dropped.
quintptr tst_SimulatedShell::msg(quint32 m, const Receiver& bar, quint32 edge, TRect* rc,
                                 qintptr lParam)
{
    TAppBarData data;
    data.hWnd = bar.handle();
    data.uEdge = edge;
    if (rc) data.rc = *rc;
    data.lParam = lParam;
    const quintptr result = shell->AppBarMessage(m, data);
    if (rc) *rc = data.rc;
    return result;
}

void tst_SimulatedShell::registration()
{
    QCOMPARE(msg(ABM_NEW, *a, 5), quintptr(1));
    QCOMPARE(msg(ABM_NEW, *a, 5), quintptr(0)); // already registered
    QVERIFY(shell->IsRegistered(a->handle()));
    QCOMPARE(msg(ABM_REMOVE, *a, 5), quintptr(1));
    QVERIFY(!shell->IsRegistered(a->handle()));
    QCOMPARE(msg(ABM_REMOVE, *a, 5), quintptr(1)); // whether registered or not
    // An unregistered bar is answered but reserves nothing.
    TRect rc{0, 0, 1024, 49};
    // The result 0 marks the refusal, while the rectangle comes back as it was sent.
    QCOMPARE(msg(ABM_SETPOS, *a, ABE_TOP, &rc), quintptr(0));
    QCOMPARE(shell->WorkArea(), QRect(0, 0, 1024, 768));
    // Two ABM_NEW, two ABM_REMOVE and one ABM_SETPOS: refused and repeated messages are logged
    // too, but IsRegistered and WorkArea are not messages.
    QCOMPARE(shell->Log().size(), 5);
    QCOMPARE(shell->Log().first().msg, ABM_NEW);
    QCOMPARE(shell->Log().last().rcOut, (TRect{0, 0, 1024, 49}));
}

// Each row puts the first bar on an edge, then lets the second one ask and reserve there. The last
// column is what the first bar hears when it asks again about the whole screen, which stays the
// whole screen in every row.
void tst_SimulatedShell::positions_data()
{
    QTest::addColumn<quint32>("edge");
    QTest::addColumn<TRect>("first");      // the strip of the bar registered first
    QTest::addColumn<TRect>("query");      // what the second bar asks about
    QTest::addColumn<TRect>("answer");     // to ABM_QUERYPOS
    QTest::addColumn<TRect>("proposed");   // the second bar's ABM_SETPOS
    QTest::addColumn<TRect>("reserved");   // its answer
    QTest::addColumn<TRect>("firstQuery"); // the first bar asking again, whole screen

    const TRect screen{0, 0, 1024, 768};
    QTest::newRow("top") << ABE_TOP << TRect{0, 0, 1024, 40} << screen << TRect{0, 40, 1024, 768}
                         << TRect{0, 40, 1024, 70} << TRect{0, 40, 1024, 70} << screen;
    // The proposal 0..30 lies over the first bar's 0..40, so it is shifted to 40..70, still 30
    // thick.
    QTest::newRow("top, proposed over the first: moved inwards, thickness kept")
        << ABE_TOP << TRect{0, 0, 1024, 40} << screen << TRect{0, 40, 1024, 768}
        << TRect{0, 0, 1024, 30} << TRect{0, 40, 1024, 70} << screen;
    // The first bar begins at 728, so the proposed 738..768 ends up at 698..728.
    QTest::newRow("bottom") << ABE_BOTTOM << TRect{0, 728, 1024, 768} << screen
                            << TRect{0, 0, 1024, 728} << TRect{0, 738, 1024, 768}
                            << TRect{0, 698, 1024, 728} << screen;
    QTest::newRow("left") << ABE_LEFT << TRect{0, 0, 30, 768} << screen << TRect{30, 0, 1024, 768}
                          << TRect{30, 0, 60, 768} << TRect{30, 0, 60, 768} << screen;
    QTest::newRow("right") << ABE_RIGHT << TRect{994, 0, 1024, 768} << screen
                           << TRect{0, 0, 994, 768} << TRect{964, 0, 994, 768}
                           << TRect{964, 0, 994, 768} << screen;
    // The first bar ends at x = 500 and the second begins at 600, so both may lie directly against
    // the top.
    QTest::newRow("top, beside the first: nothing in the way")
        << ABE_TOP << TRect{0, 0, 500, 40} << TRect{600, 0, 1024, 768} << TRect{600, 0, 1024, 768}
        << TRect{600, 0, 1024, 49} << TRect{600, 0, 1024, 49} << screen;
}

void tst_SimulatedShell::positions()
{
    QFETCH(quint32, edge);
    QFETCH(TRect, first);
    QFETCH(TRect, query);
    QFETCH(TRect, answer);
    QFETCH(TRect, proposed);
    QFETCH(TRect, reserved);
    QFETCH(TRect, firstQuery);
    // The order of these two matters: a bar gives way to those registered before it, so the first
    // must be the one that is never pushed.
    msg(ABM_NEW, *a, 5);
    msg(ABM_NEW, *b, 5);
    TRect rc = first;
    msg(ABM_SETPOS, *a, edge, &rc);
    QCOMPARE(rc, first);

    rc = query;
    // A query only answers; the strip is reserved by the ABM_SETPOS that follows.
    QCOMPARE(msg(ABM_QUERYPOS, *b, edge, &rc), quintptr(1));
    QCOMPARE(rc, answer);
    rc = proposed;
    msg(ABM_SETPOS, *b, edge, &rc);
    QCOMPARE(rc, reserved);
    // The shell must remember the corrected strip, not the proposed one.
    QCOMPARE(shell->Strip(b->handle()), reserved);
    // The first bar keeps its place: a bar registered later never pushes it.
    rc = {0, 0, 1024, 768};
    msg(ABM_QUERYPOS, *a, edge, &rc);
    QCOMPARE(rc, firstQuery);
}

void tst_SimulatedShell::workArea()
{
    const struct {
        Receiver* bar;
        quint32 edge;
        TRect strip;
    } bars[] = {{a.get(), ABE_TOP, {0, 0, 1024, 49}}, {b.get(), ABE_LEFT, {0, 49, 30, 768}}};
    for (const auto& s : bars) {
        msg(ABM_NEW, *s.bar, 5);
        TRect rc = s.strip;
        msg(ABM_SETPOS, *s.bar, s.edge, &rc);
    }
    // The strip at the left takes 30 from the width and the one at the top 49 from the height:
    // 1024 - 30 = 994 and 768 - 49 = 719.
    QCOMPARE(shell->WorkArea(), QRect(30, 49, 994, 719));
    // Floating keeps the registration and reserves nothing.
    TRect none;
    // Edge 5 is no edge, which is how a bar says that it floats.
    msg(ABM_SETPOS, *b, 5, &none);
    QVERIFY(shell->IsRegistered(b->handle()));
    QCOMPARE(shell->WorkArea(), QRect(0, 49, 1024, 719));
    msg(ABM_REMOVE, *a, 5);
    QCOMPARE(shell->WorkArea(), QRect(0, 0, 1024, 768));
}

void tst_SimulatedShell::monitors()
{
    // Two monitors side by side: a bar at the top of the right one takes its strip from that
    // monitor's work area only, and the primary one's (the work area) keeps its height.
    msg(ABM_NEW, *a, 5);
    msg(ABM_NEW, *b, 5);
    // Delivers whatever is still waiting, so that the list cleared next holds only what the change
    // of monitors causes.
    QCoreApplication::sendPostedEvents();
    a->got.clear();
    shell->SetMonitors({{"DP-1", QRect(0, 0, 1024, 768)}, {"HDMI-1", QRect(1024, 0, 1280, 1024)}});
    QCoreApplication::sendPostedEvents();
    // One notification for the whole change, not one for each monitor.
    QCOMPARE(a->got, (QList<QPair<quintptr, qintptr>>{{ABN_POSCHANGED, 0}}));
    TRect rc{1024, 0, 2304, 1024};
    msg(ABM_QUERYPOS, *b, ABE_TOP, &rc);
    // Nothing is reserved on the right monitor yet, so the whole of it is offered.
    QCOMPARE(rc, (TRect{1024, 0, 2304, 1024}));
    rc = {1024, 0, 2304, 49};
    msg(ABM_SETPOS, *b, ABE_TOP, &rc);
    const std::vector<TMonitor> m = shell->Monitors();
    QCOMPARE(m.size(), size_t(2));
    // The fields are the name, the monitor's bounds, its work area and whether it is the primary
    // one. The first in the list given to SetMonitors is the primary.
    QCOMPARE(m[0], (TMonitor{"DP-1", {0, 0, 1024, 768}, {0, 0, 1024, 768}, true}));
    QCOMPARE(m[1], (TMonitor{"HDMI-1", {1024, 0, 2304, 1024}, {1024, 49, 2304, 1024}, false}));
    QCOMPARE(shell->WorkArea(), QRect(0, 0, 1024, 768));
    // A second bar on that edge of the other monitor lies against the edge, not below the first.
    rc = {0, 0, 1024, 768};
    msg(ABM_QUERYPOS, *a, ABE_TOP, &rc);
    QCOMPARE(rc, (TRect{0, 0, 1024, 768}));
    // An empty list leaves the monitors as they are.
    shell->SetMonitors({});
    QCOMPARE(shell->Monitors().size(), size_t(2));
    // Setting a plain screen replaces the whole list with a single monitor named "screen".
    shell->SetScreen(QRect(0, 0, 800, 600));
    QCOMPARE(shell->Monitors().front().Name, QStringLiteral("screen"));
    QCOMPARE(shell->Monitors().size(), size_t(1));
}

// Each edge has room for one auto-hide bar, and the first to claim it keeps it. The last argument
// of msg is 1 to claim and 0 to withdraw; ABM_GETAUTOHIDEBAR answers with the holder's handle
// whoever asks, or 0 when the edge is free.
void tst_SimulatedShell::autoHidePerEdge()
{
    msg(ABM_NEW, *a, 5);
    msg(ABM_NEW, *b, 5);
    QCOMPARE(msg(ABM_GETAUTOHIDEBAR, *b, ABE_TOP), quintptr(0));
    QCOMPARE(msg(ABM_SETAUTOHIDEBAR, *a, ABE_TOP, nullptr, 1), quintptr(1));
    QCOMPARE(msg(ABM_SETAUTOHIDEBAR, *a, ABE_TOP, nullptr, 1), quintptr(1)); // its own again
    QCOMPARE(msg(ABM_SETAUTOHIDEBAR, *b, ABE_TOP, nullptr, 1), quintptr(0)); // first come
    QCOMPARE(msg(ABM_GETAUTOHIDEBAR, *b, ABE_TOP), a->handle());
    // The bar refused at the top may still hold another edge.
    QCOMPARE(msg(ABM_SETAUTOHIDEBAR, *b, ABE_BOTTOM, nullptr, 1), quintptr(1));
    QCOMPARE(msg(ABM_SETAUTOHIDEBAR, *b, ABE_TOP, nullptr, 0), quintptr(0)); // not its own
    QCOMPARE(msg(ABM_GETAUTOHIDEBAR, *b, ABE_TOP), a->handle());
    QCOMPARE(msg(ABM_SETAUTOHIDEBAR, *a, 5, nullptr, 1), quintptr(0)); // no edge
    QCOMPARE(msg(ABM_GETAUTOHIDEBAR, *a, 5), quintptr(0));

    // Withdrawn, the edge is free for the other bar; removal frees every edge a bar holds.
    QCOMPARE(msg(ABM_SETAUTOHIDEBAR, *a, ABE_TOP, nullptr, 0), quintptr(1));
    QCOMPARE(msg(ABM_SETAUTOHIDEBAR, *b, ABE_TOP, nullptr, 1), quintptr(1));
    // At this point the bar holds both the top and the bottom, so the two checks below cover more
    // than one edge being freed at once.
    msg(ABM_REMOVE, *b, 5);
    QCOMPARE(msg(ABM_GETAUTOHIDEBAR, *a, ABE_TOP), quintptr(0));
    QCOMPARE(msg(ABM_GETAUTOHIDEBAR, *a, ABE_BOTTOM), quintptr(0));
}

// Runs a series of steps on one shell, where each step builds on the state left by the one before,
// so they cannot be reordered. Whoever causes a change to the strips is not told about it; the
// other registered bar is.
void tst_SimulatedShell::notifications()
{
    msg(ABM_NEW, *a, 5);
    msg(ABM_NEW, *b, 5);
    // Performs one action and compares exactly what each bar then receives. Nothing is delivered
    // between the registrations above and the first step, so a notification posted by ABM_NEW
    // would show up there as well.
    const auto step = [this](const char* what, const std::function<void()>& action,
                             QList<QPair<quintptr, qintptr>> toA,
                             QList<QPair<quintptr, qintptr>> toB) {
        a->got.clear();
        b->got.clear();
        action();
        // Posted, not sent from inside the message.
        QVERIFY2(a->got.isEmpty() && b->got.isEmpty(), what);
        // Only now do the posted events reach the receivers.
        QCoreApplication::sendPostedEvents();
        QVERIFY2(a->got == toA, what);
        QVERIFY2(b->got == toB, what);
    };
    const QPair<quintptr, qintptr> posChanged{ABN_POSCHANGED, 0};
    TRect strip{0, 0, 1024, 49};
    TRect none;

    step("a strip reserved tells the others", [&] { msg(ABM_SETPOS, *a, ABE_TOP, &strip); }, {},
         {posChanged});
    // No bar is in the way, so the first reservation left the rectangle as it was and this really
    // is the same strip.
    step("the same strip again tells nobody", [&] { msg(ABM_SETPOS, *a, ABE_TOP, &strip); }, {},
         {});
    // The answer is written into strip, which is why it is set again before the next reservation.
    step("a query tells nobody", [&] { msg(ABM_QUERYPOS, *b, ABE_TOP, &strip); }, {}, {});
    step("the strip given up", [&] { msg(ABM_SETPOS, *a, 5, &none); }, {}, {posChanged});
    step("floating again tells nobody", [&] { msg(ABM_SETPOS, *a, 5, &none); }, {}, {});
    strip = {0, 719, 1024, 768};
    step("b reserves", [&] { msg(ABM_SETPOS, *b, ABE_BOTTOM, &strip); }, {posChanged}, {});
    step("b removed with its strip", [&] { msg(ABM_REMOVE, *b, 5); }, {posChanged}, {});
    // From here on only one bar is registered, so the removed one must receive nothing.
    step("a full-screen application opens", [&] { shell->SetFullScreenApp(true); },
         {{ABN_FULLSCREENAPP, 1}}, {});
    step("and closes", [&] { shell->SetFullScreenApp(false); }, {{ABN_FULLSCREENAPP, 0}}, {});
    step("window arrangement", [&] { shell->Broadcast(ABN_WINDOWARRANGE, 1); },
         {{ABN_WINDOWARRANGE, 1}}, {});
}

// The stacking order and the task button are kept per registered bar. A request for any other
// window is dropped, and asking about it gives no value rather than a default.
void tst_SimulatedShell::windowManagerState()
{
    shell->SetZOrder(a->handle(), TInsertAfter::TopMost);
    shell->ShowTaskButton(a->handle(), false);
    QCOMPARE(shell->ZOrder(a->handle()), std::nullopt); // not a bar
    QCOMPARE(shell->TaskButtonShown(a->handle()), std::nullopt);
    // Registering does not bring the earlier requests back to life, so both are made again.
    msg(ABM_NEW, *a, 5);
    shell->SetZOrder(a->handle(), TInsertAfter::Bottom);
    shell->ShowTaskButton(a->handle(), false);
    QCOMPARE(shell->ZOrder(a->handle()), std::optional<TInsertAfter>(TInsertAfter::Bottom));
    QCOMPARE(shell->TaskButtonShown(a->handle()), std::optional<bool>(false));
    shell->Flush();
    QCOMPARE(shell->Flushes(), 1);
    QCOMPARE(shell->Name(), QStringLiteral("simulated"));
}

void tst_SimulatedShell::choice_data()
{
    // A null array makes EnvGuard unset the variable, so the default row does not depend on the
    // environment the tests were started in.
    QTest::addColumn<QByteArray>("forced"); // WAVEDECK_SHELL; null: unset
    QTest::addColumn<QString>("reason");

    // These tests run on the offscreen platform, where no X11 shell can be had.
    QTest::newRow("default") << QByteArray()
                             << "application bar: simulated shell (the Qt platform is offscreen, "
                                "not xcb)";
    QTest::newRow("forced simulated")
        << QByteArray("simulated") << "application bar: simulated shell (WAVEDECK_SHELL=simulated)";
    // Blanks around the value and its case are ignored, and the reason shows the cleaned value.
    QTest::newRow("forced simulated, any case")
        << QByteArray(" Simulated ")
        << "application bar: simulated shell (WAVEDECK_SHELL=simulated)";
    // The reason is the same as in the default row: it names the platform that stands in the way,
    // not the variable.
    QTest::newRow("forced x11 without xcb")
        << QByteArray("x11")
        << "application bar: simulated shell (the Qt platform is offscreen, not xcb)";
    // Here the reason has two parts, why the forced shell was passed over and then why the usual
    // choice failed as well.
    QTest::newRow("forced wayland without the Wayland platform")
        << QByteArray("wayland")
        << "application bar: simulated shell (WAVEDECK_SHELL=wayland needs the Qt platform "
           "wayland; the Qt platform is offscreen, not xcb)";
    QTest::newRow("an unknown value is named")
        << QByteArray("mir")
        << "application bar: simulated shell (WAVEDECK_SHELL=mir is none of x11, wayland and "
           "simulated; the Qt platform is offscreen, not xcb)";
}

void tst_SimulatedShell::choice()
{
    QFETCH(QByteArray, forced);
    QFETCH(QString, reason);
    // The guard must come before createShell, which reads the variable, and lives to the end of
    // the function so that both calls see the same value.
    const EnvGuard env("WAVEDECK_SHELL", forced);
    QString why;
    const std::unique_ptr<platform::Shell> chosen = platform::createShell(&why);
    // Even when the wish cannot be met or is not understood, a shell is returned, and the reason
    // tells why it is the simulated one.
    QVERIFY(chosen);
    QCOMPARE(chosen->Name(), QStringLiteral("simulated"));
    QCOMPARE(why, reason);
    // Its screen is the primary screen.
    QCOMPARE(chosen->WorkArea(), QGuiApplication::primaryScreen()->geometry());
    QVERIFY(platform::createShell()); // no reason asked for
}

QTEST_MAIN(tst_SimulatedShell)
#include "tst_SimulatedShell.moc"
