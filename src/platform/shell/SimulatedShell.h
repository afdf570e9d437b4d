#pragma once

#include "platform/shell/Shell.h"

#include <QList>
#include <map>
#include <optional>
#include <vector>

namespace platform
{

// An application-bar shell inside the program, with the platform's rules: ABM_QUERYPOS pushes
// the rectangle inwards past the strips that the bars registered before it reserve on that edge
// (so bars on one edge keep their order, the first nearest the edge) and shortens it to lie
// beside those down the sides that cross the edge, ABM_SETPOS reserves the answer, one auto-hide
// bar per edge, ABM_REMOVE frees both, a change of a reserved strip sends ABN_POSCHANGED to every
// other bar, and the work area is the screen less the strips. It serves the desktops without a bar
// protocol and the tests, which also open and close full-screen applications on it and read back
// what it was told. The screen may be made of several monitors: a bar docks at an edge of the
// monitor whose rectangle it asks about, beside the strips that overlap that monitor only.
class SimulatedShell : public Shell
{
public:
    // One message as the shell saw it: the record on the way in, the answer on the way out.
    struct Call {
        quint32 msg = 0;
        quintptr hWnd = 0;
        quint32 edge = 0;
        TRect rcIn;
        qintptr lParam = 0;
        TRect rcOut;
        quintptr result = 0;
    };

    // One monitor of the screen as a test lays it out.
    struct Monitor {
        QString name;
        QRect bounds;
    };

    // screen: one monitor, named "screen".
    explicit SimulatedShell(const QRect& screen = QRect(0, 0, 1024, 768));

    quintptr AppBarMessage(quint32 msg, TAppBarData& data) override;
    // The primary monitor's work area.
    QRect WorkArea() const override;
    std::vector<TMonitor> Monitors() const override;
    void SetZOrder(quintptr hWnd, TInsertAfter order) override;
    void ShowTaskButton(quintptr hWnd, bool show) override;
    void Flush() override { ++m_flushes; }
    QString Name() const override { return QStringLiteral("simulated"); }

    // A full-screen application opens or closes: ABN_FULLSCREENAPP to every registered bar.
    void SetFullScreenApp(bool open);
    // ABN_STATECHANGE or ABN_WINDOWARRANGE, which only this shell raises.
    void Broadcast(quint32 code, qintptr lParam);
    // The screen changes size: ABN_POSCHANGED to every registered bar. The strips the bars
    // reserved stay as they were until each bar docks again. It is one monitor, "screen".
    void SetScreen(const QRect& screen);
    // Monitors are plugged in or out or laid out anew, the first the primary one (the list is
    // never left empty: without one the screen stays as it was); the screen is the rectangle
    // around them. ABN_POSCHANGED as for SetScreen.
    void SetMonitors(const QList<Monitor>& monitors);
    // The desktop's own panel at edge, thickness pixels thick (0: none), which is no bar and
    // reserves its strip ahead of every bar, as a window manager's task bar or a panel program
    // such as tint2 does; ABN_POSCHANGED to every registered bar when it changes. It runs along
    // the whole edge, or length pixels of it from from (columns at the top and bottom, rows at
    // the sides) when length is above 0, as a panel narrower than the screen.
    void SetPanel(quint32 edge, int thickness, int from = 0, int length = 0);

    // What the shell was told.
    bool IsRegistered(quintptr hWnd) const { return m_bars.count(hWnd) != 0; }
    // The strip a bar reserves (empty when none) and on which edge.
    TRect Strip(quintptr hWnd) const;
    quintptr AutoHideBar(quint32 edge) const;
    std::optional<TInsertAfter> ZOrder(quintptr hWnd) const;
    std::optional<bool> TaskButtonShown(quintptr hWnd) const;
    int Flushes() const { return m_flushes; }
    const QList<Call>& Log() const { return m_log; }
    void ClearLog() { m_log.clear(); }

private:
    struct Panel {
        int thickness = 0;
        int from = 0;
        int length = 0; // 0: the whole edge
        bool operator==(const Panel&) const = default;
    };
    struct Bar {
        quint64 order = 0; // of registration
        quint32 edge = 5;
        TRect strip; // empty: reserves nothing
    };

    quintptr Handle(quint32 msg, TAppBarData& data);
    // The strips reserved on edge by the desktop's panel and the bars registered before self (by
    // all bars when self is not registered): those a bar docking there lies against.
    std::vector<TRect> StripsBefore(quintptr self, quint32 edge) const;
    // The same for each side that crosses edge (SidesAcross).
    std::vector<std::vector<TRect>> StripsAcross(quintptr self, quint32 edge) const;
    // The strip a panel reserves on the screen as it is now.
    TRect PanelStrip(quint32 edge, const Panel& panel) const;
    void Reserve(quintptr hWnd, quint32 edge, const TRect& strip);
    void NotifyOthers(quintptr self, quint32 code, qintptr lParam);

    QRect m_screen;
    QList<Monitor> m_monitors;
    std::map<quint32, Panel> m_panels; // by edge
    std::map<quintptr, Bar> m_bars;
    std::map<quint32, quintptr> m_autoHide;
    std::map<quintptr, TInsertAfter> m_zOrder;
    std::map<quintptr, bool> m_taskButton;
    QList<Call> m_log;
    int m_flushes = 0;
    quint64 m_registrations = 0;
};

} // namespace platform
