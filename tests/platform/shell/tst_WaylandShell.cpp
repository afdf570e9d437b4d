// The layer-shell bar's own bookkeeping, which needs no compositor: which widgets are bars and
// which bar holds each edge's auto-hide, including a holder that is gone. The surfaces themselves
// are shown end to end on sway (tests/e2e/test_sway.py).
#include "platform/shell/ShellCallbackEvent.h"
#include "platform/shell/wayland/LayerShell.h"
#include "platform/shell/wayland/WaylandShell.h"

#include <QTest>
#include <QWidget>
#include <memory>

using namespace platform::appbarmsg;
using platform::wayland::WaylandShell;

namespace
{

quintptr handle(QWidget& w)
{
    return quintptr(w.winId());
}

TAppBarData data(quintptr hWnd, quint32 edge, qintptr lParam = 0)
{
    TAppBarData d;
    d.hWnd = hWnd;
    d.uEdge = edge;
    d.lParam = lParam;
    return d;
}

quintptr send(WaylandShell& shell, quint32 msg, quintptr hWnd, quint32 edge, qintptr lParam = 0)
{
    TAppBarData d = data(hWnd, edge, lParam);
    return shell.AppBarMessage(msg, d);
}

} // namespace

class tst_WaylandShell : public QObject
{
    Q_OBJECT

private slots:
    void registration();
    void autoHideOnePerEdge();
    void autoHideOfAGoneBar();
    void queryLeavesTheEdgeToTheCompositor();
};

void tst_WaylandShell::registration()
{
    WaylandShell shell(nullptr, nullptr, platform::postShellCallback);
    QWidget a;
    QCOMPARE(send(shell, ABM_NEW, 0x7fff0000, ABE_TOP), quintptr(0)); // no such widget
    QCOMPARE(send(shell, ABM_NEW, handle(a), ABE_TOP), quintptr(1));
    QCOMPARE(send(shell, ABM_NEW, handle(a), ABE_TOP), quintptr(0)); // already a bar
    QCOMPARE(shell.Name(), QStringLiteral("Wayland layer shell"));
}

void tst_WaylandShell::autoHideOnePerEdge()
{
    WaylandShell shell(nullptr, nullptr, platform::postShellCallback);
    QWidget a, b;
    send(shell, ABM_NEW, handle(a), ABE_TOP);
    send(shell, ABM_NEW, handle(b), ABE_TOP);

    QCOMPARE(send(shell, ABM_SETAUTOHIDEBAR, handle(a), ABE_TOP, 1), quintptr(1));
    QCOMPARE(send(shell, ABM_SETAUTOHIDEBAR, handle(a), ABE_TOP, 1), quintptr(1)); // again: kept
    QCOMPARE(send(shell, ABM_SETAUTOHIDEBAR, handle(b), ABE_TOP, 1), quintptr(0));
    QCOMPARE(send(shell, ABM_GETAUTOHIDEBAR, 0, ABE_TOP), handle(a));
    // Another edge is free; an edge that is none is refused.
    QCOMPARE(send(shell, ABM_SETAUTOHIDEBAR, handle(b), ABE_BOTTOM, 1), quintptr(1));
    QCOMPARE(send(shell, ABM_SETAUTOHIDEBAR, handle(b), 5, 1), quintptr(0));
    QCOMPARE(send(shell, ABM_GETAUTOHIDEBAR, 0, 5), quintptr(0));

    // Only the holder gives the edge up.
    send(shell, ABM_SETAUTOHIDEBAR, handle(b), ABE_TOP, 0);
    QCOMPARE(send(shell, ABM_GETAUTOHIDEBAR, 0, ABE_TOP), handle(a));
    send(shell, ABM_SETAUTOHIDEBAR, handle(a), ABE_TOP, 0);
    QCOMPARE(send(shell, ABM_GETAUTOHIDEBAR, 0, ABE_TOP), quintptr(0));

    // ABM_REMOVE frees what the bar held.
    QCOMPARE(send(shell, ABM_REMOVE, handle(b), ABE_BOTTOM), quintptr(1));
    QCOMPARE(send(shell, ABM_GETAUTOHIDEBAR, 0, ABE_BOTTOM), quintptr(0));
}

void tst_WaylandShell::autoHideOfAGoneBar()
{
    WaylandShell shell(nullptr, nullptr, platform::postShellCallback);
    auto a = std::make_unique<QWidget>();
    QWidget b;
    send(shell, ABM_NEW, handle(*a), ABE_TOP);
    send(shell, ABM_NEW, handle(b), ABE_TOP);
    QCOMPARE(send(shell, ABM_SETAUTOHIDEBAR, handle(*a), ABE_TOP, 1), quintptr(1));
    a.reset();
    // A bar that went without giving the edge up holds it no longer.
    QCOMPARE(send(shell, ABM_SETAUTOHIDEBAR, handle(b), ABE_TOP, 1), quintptr(1));
    QCOMPARE(send(shell, ABM_GETAUTOHIDEBAR, 0, ABE_TOP), handle(b));
}

void tst_WaylandShell::queryLeavesTheEdgeToTheCompositor()
{
    WaylandShell shell(nullptr, nullptr, platform::postShellCallback);
    QWidget a;
    send(shell, ABM_NEW, handle(a), ABE_TOP);
    TAppBarData d = data(handle(a), ABE_TOP);
    d.rc = {0, 0, 1024, 768};
    QCOMPARE(shell.AppBarMessage(ABM_QUERYPOS, d), quintptr(1));
    QCOMPARE(d.rc, (TRect{0, 0, 1024, 768}));
    d.rc = {0, 0, 1024, 49};
    QCOMPARE(shell.AppBarMessage(ABM_SETPOS, d), quintptr(1));
    QCOMPARE(d.rc, (TRect{0, 0, 1024, 49}));
}

QTEST_MAIN(tst_WaylandShell)
#include "tst_WaylandShell.moc"
