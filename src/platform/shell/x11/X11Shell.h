#pragma once

#include "platform/shell/Shell.h"
#include "platform/shell/x11/X11Struts.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <array>
#include <optional>
#include <set>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

class QWidget;

namespace platform
{

class Clock;

// The application-bar shell on an EWMH desktop, spoken over the program's own X connection.
//
// A docked bar is a DOCK window on every desktop that reserves its strip with
// _NET_WM_STRUT_PARTIAL and _NET_WM_STRUT; ABM_QUERYPOS answers the screen less the struts of
// the other clients (of the bars among them only those mapped before it, so that bars on one
// edge keep their order instead of leapfrogging). The auto-hide bar of an edge owns one X selection
// per edge and screen through a small private window naming the bar, so the rule holds across
// processes and frees itself when its owner dies. ABN_POSCHANGED follows the other clients' struts,
// ABN_FULLSCREENAPP the active window's full-screen state. The z-order is _NET_WM_STATE_ABOVE or
// _BELOW, the task-bar button _NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER.
class X11Shell final : public QObject, public Shell, public QAbstractNativeEventFilter
{
public:
    // connection: the toolkit's connection; screen: the number of the bars' screen; clock: what
    // the shell waits by (not owned; it must outlive the shell). Reads the atoms and which
    // window manager runs, nothing more: Start() begins the watch on the desktop, once the
    // caller has chosen this shell. Throws Exception when the atoms cannot be read.
    X11Shell(xcb_connection_t* connection, int screen, Clock& clock);
    ~X11Shell() override;

    // The name of the EWMH window manager running on the screen (a window that answers
    // _NET_SUPPORTING_WM_CHECK for itself); nullopt when there is none.
    const std::optional<QString>& WindowManager() const { return m_windowManager; }
    // Watches the screen, the other clients and the active window; once, before any message.
    void Start();

    quintptr AppBarMessage(quint32 msg, TAppBarData& data) override;
    QRect WorkArea() const override;
    // The toolkit's screens (RandR's monitors), each less the struts that overlap it: the work
    // area that EWMH publishes is one rectangle for the whole screen.
    std::vector<TMonitor> Monitors() const override;
    void SetZOrder(quintptr hWnd, TInsertAfter order) override;
    void ShowTaskButton(quintptr hWnd, bool show) override;
    void Flush() override;
    QString Name() const override { return QStringLiteral("X11"); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Bar {
        QPointer<QWidget> widget;
        xcb_window_t window = XCB_NONE;
        bool dock = false;
        std::optional<x11::StrutPartial> strut; // as last written; nullopt: none
        TInsertAfter order = TInsertAfter::Top;
        bool taskButton = true;
        std::vector<x11::StrutPartial> others; // the other clients' struts, last seen
        bool activateOnMap = false;            // it was active when it was unmapped to retype
        bool showPending = false;              // unmapped to retype, mapped again soon
        bool mapped = false;                   // as the last MapNotify or UnmapNotify said
        bool everMapped = false;               // shown before: a window manager has had it
        bool retypeOnMap = false;              // retyped while the window manager took it on
    };
    // A client's strut and what decides whether it counts, as the server answered.
    struct ClientStrut {
        xcb_window_t window = XCB_NONE;
        bool isBar = false;     // another shell's application bar
        bool onDesktop = false; // on the current desktop, or on all
        x11::StrutPartial strut;
    };
    // The private window that owns an edge's auto-hide selection, and the bar it names.
    struct AutoHideOwner {
        xcb_window_t owner = XCB_NONE;
        xcb_window_t bar = XCB_NONE;
    };

    Bar* Find(xcb_window_t window);
    Bar* FindWidget(const QObject* widget);
    bool IsOurs(xcb_window_t window) const;
    QSize RootSize() const { return m_rootSize; }
    std::vector<xcb_window_t> ClientList() const;
    // Every client's strut, in the client list's order.
    const std::vector<ClientStrut>& ClientStruts() const;
    // Drops what the server answered: anything may have changed once events are read.
    void ForgetAnswers();
    // Drops the struts read, where they hold window's, which the shell is about to change.
    void ForgetStrutsOf(xcb_window_t window);
    // The struts of the clients other than self (every client's for XCB_NONE).
    std::vector<x11::StrutPartial> OtherStruts(xcb_window_t self) const;
    // The strips a bar docking at edge lies against: the other clients' and the desktop's own.
    std::vector<TRect> StripsBeside(quint32 edge, xcb_window_t self) const;
    // The same for each side that crosses edge (SidesAcross).
    std::vector<std::vector<TRect>> StripsAcross(quint32 edge, xcb_window_t self) const;
    // The rectangle around the toolkit's screens, within a root window of the given size (all
    // of it without screens).
    static TRect ScreensBounds(QSize root);
    // The requests UpdateDesktopStrips reads, sent ahead to share a round trip with others.
    struct DesktopAsked {
        xcb_get_property_cookie_t area;
        xcb_get_property_cookie_t desktop;
        xcb_get_geometry_cookie_t root;
    };
    DesktopAsked AskDesktop();
    // Reads again what the window manager holds for panels of its own (from the requests
    // asked, where given); whether that changed.
    bool UpdateDesktopStrips(const DesktopAsked* asked = nullptr);
    // The screen changed size: the bars dock again on the new one.
    void ScreenChanged();

    void SetDocked(Bar& bar, bool dock);
    void ApplyType(Bar& bar, bool remap);
    // A retype put off while the window manager took the window on, done once it has.
    void RetypeTakenOn(Bar& bar);
    // The window's WM_STATE state field; nullopt: none.
    std::optional<uint32_t> WmState(xcb_window_t window) const;
    // Whether it wrote anything.
    bool SetStrut(Bar& bar, const std::optional<x11::StrutPartial>& strut, bool force = false);
    // The wanted _NET_WM_STATE and desktop: written as properties before the window is mapped,
    // asked of the window manager by client messages once it is. A hidden window's are written
    // when it is shown (beforeMap), just before the toolkit maps it: nothing reads them sooner.
    void ApplyState(Bar& bar, bool mapped, bool beforeMap = false);
    bool IsMapped(xcb_window_t window) const;
    // Returns once the window manager has let the unmapped window go, or after a short while.
    void WaitWithdrawn(xcb_window_t window) const;
    // The property that tells other processes' shells that the window is an application bar.
    void MarkBar(xcb_window_t window, bool bar);

    bool ClaimAutoHide(quint32 edge, const Bar& bar);
    bool ReleaseAutoHide(quint32 edge, xcb_window_t bar);
    xcb_window_t AutoHideHolder(quint32 edge);
    // The edges' auto-hide selections' owners, asked ahead to share a round trip with others.
    using OwnersAsked = std::array<xcb_get_selection_owner_cookie_t, 4>;
    OwnersAsked AskAutoHideOwners();
    // Reads who holds each edge (from the owners asked, where given).
    void FetchAutoHideHolders(const OwnersAsked* asked = nullptr);

    void WatchClients();
    void CheckStruts();
    // asked: the active window's request, where it went out with others.
    void CheckFullScreen(const xcb_get_property_cookie_t* asked = nullptr);
    std::optional<QString> ReadWindowManager() const;
    // Whether window exists and is viewable: a full-screen window that is gone or unmapped
    // covers nothing, whatever _NET_ACTIVE_WINDOW still says.
    bool IsViewable(xcb_window_t window) const;
    void Unregister(xcb_window_t window);

    xcb_connection_t* m_c;
    int m_screen;
    Clock& m_clock;
    xcb_ewmh_connection_t m_ewmh{};
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_barAtom = XCB_NONE;
    xcb_atom_t m_wmStateAtom = XCB_NONE;
    std::array<xcb_atom_t, 4> m_autoHideAtoms{};
    std::array<AutoHideOwner, 4> m_autoHide{};
    // What the server answered since the program last read events: the start-up and one
    // handler ask the same questions several times, and each answer waited for is a round trip.
    // Dropped when the event loop turns, at any event, and where the shell itself changes what
    // an answer holds (its struts and marks, its auto-hide claims).
    std::array<std::optional<xcb_window_t>, 4> m_holders{};
    mutable std::optional<std::vector<xcb_window_t>> m_clients;
    mutable std::optional<std::vector<ClientStrut>> m_clientStruts;
    // UpdateDesktopStrips has read the work area since the answers were last dropped.
    bool m_desktopRead = false;
    std::vector<Bar> m_bars;
    std::set<xcb_window_t> m_watched;
    bool m_fullScreen = false;
    QSize m_rootSize;
    // By edge, the thickness of the strip that the window manager reserves for a panel of its
    // own (icewm's task bar), as the work area last showed it.
    std::array<int, 4> m_desktopStrips{};
    // The work area may still show the screen or the struts as they were: set when either
    // changes, cleared when the window manager publishes the work area again.
    bool m_workAreaStale = false;
    std::optional<QString> m_windowManager;
};

} // namespace platform
