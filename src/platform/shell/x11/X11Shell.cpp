#include "platform/shell/x11/X11Shell.h"

#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "platform/shell/EdgeRule.h"
#include "platform/shell/ShellCallbackEvent.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <qpa/qplatformwindow_p.h>

namespace platform
{

using namespace appbarmsg;

namespace
{

constexpr quint32 kAllDesktops = 0xFFFFFFFF;
constexpr uint32_t kWithdrawnState = 0; // WM_STATE's state field
constexpr quint64 kWithdrawWaitMs = 200;
constexpr int kStrutRewriteMs = 500;
constexpr int kStrutGoneMs = 100;
// On other clients' windows: their struts and states, and their going away.
constexpr uint32_t kClientEvents = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
const char* const kEdgeNames[4] = {"LEFT", "TOP", "RIGHT", "BOTTOM"};

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

xcb_intern_atom_cookie_t internAtomRequest(xcb_connection_t* c, const QByteArray& name,
                                           bool onlyIfExists = false)
{
    return xcb_intern_atom(c, onlyIfExists, quint16(name.size()), name.constData());
}

xcb_atom_t internAtomReply(xcb_connection_t* c, xcb_intern_atom_cookie_t cookie)
{
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr));
    return reply ? reply->atom : XCB_NONE;
}

xcb_get_property_cookie_t windowPropertyRequest(xcb_connection_t* c, xcb_window_t window,
                                                xcb_atom_t property)
{
    return xcb_get_property(c, 0, window, property, XCB_ATOM_WINDOW, 0, 1);
}

xcb_window_t windowPropertyReply(xcb_connection_t* c, xcb_get_property_cookie_t cookie)
{
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < 4)
        return XCB_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

} // namespace

std::optional<QString> X11Shell::ReadWindowManager() const
{
    // The atoms came with the shell's: only the window manager's own window is asked about.
    const xcb_window_t wm = windowPropertyReply(
        m_c, windowPropertyRequest(m_c, m_root, m_ewmh._NET_SUPPORTING_WM_CHECK));
    if (wm == XCB_NONE) return std::nullopt;

    const xcb_get_property_cookie_t selfCookie =
        windowPropertyRequest(m_c, wm, m_ewmh._NET_SUPPORTING_WM_CHECK);
    const xcb_get_property_cookie_t wmNameCookie =
        xcb_get_property(m_c, 0, wm, m_ewmh._NET_WM_NAME, m_ewmh.UTF8_STRING, 0, 64);
    if (windowPropertyReply(m_c, selfCookie) != wm) {
        xcb_discard_reply(m_c, wmNameCookie.sequence);
        return std::nullopt;
    }
    const XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(m_c, wmNameCookie, nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) <= 0) return QString();
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

X11Shell::X11Shell(xcb_connection_t* connection, int screen, Clock& clock)
    : m_c(connection), m_screen(screen), m_clock(clock)
{
    if (m_screen < 0 || m_screen >= xcb_setup_roots_length(xcb_get_setup(m_c))) m_screen = 0;
    // The program's own atoms go out in the same batch as the window manager's.
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(m_c, &m_ewmh);
    const xcb_intern_atom_cookie_t barCookie = internAtomRequest(m_c, "_WAVEDECK_APPBAR");
    const xcb_intern_atom_cookie_t wmStateCookie = internAtomRequest(m_c, "WM_STATE");
    std::array<xcb_intern_atom_cookie_t, 4> autoHideCookies{};
    for (size_t e = 0; e < autoHideCookies.size(); ++e)
        autoHideCookies[e] =
            internAtomRequest(m_c, QByteArray("_WAVEDECK_AUTOHIDE_") + kEdgeNames[e] + "_S" +
                                       QByteArray::number(m_screen));
    const bool ewmh = xcb_ewmh_init_atoms_replies(&m_ewmh, cookies, nullptr) != 0;
    m_barAtom = internAtomReply(m_c, barCookie);
    m_wmStateAtom = internAtomReply(m_c, wmStateCookie);
    for (size_t e = 0; e < autoHideCookies.size(); ++e)
        m_autoHideAtoms[e] = internAtomReply(m_c, autoHideCookies[e]);
    if (!ewmh)
        throw Exception(QCoreApplication::translate(
            "X11Shell", "The window manager's atoms could not be read."));
    m_root = m_ewmh.screens[m_screen]->root;
    m_rootSize = QSize(m_ewmh.screens[m_screen]->width_in_pixels,
                       m_ewmh.screens[m_screen]->height_in_pixels);
    m_windowManager = ReadWindowManager();
}

void X11Shell::Start()
{
    QCoreApplication::instance()->installNativeEventFilter(this);
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance(thread())) {
        connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, &X11Shell::ForgetAnswers);
        connect(loop, &QAbstractEventDispatcher::awake, this, &X11Shell::ForgetAnswers);
    }
    // The toolkit's screens change once it has read RandR's news, so a bar that docks again
    // from these signals finds the new size wherever it asks.
    const auto watchScreen = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &X11Shell::ScreenChanged);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this, watchScreen](QScreen* screen) {
        watchScreen(screen);
        ScreenChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &X11Shell::ScreenChanged);
    // Asked with the client list, in one round trip.
    const xcb_get_property_cookie_t active = xcb_ewmh_get_active_window(&m_ewmh, m_screen);
    const DesktopAsked desktop = AskDesktop();
    // Who holds the edges, which the bar asks as it registers, before the loop turns.
    const OwnersAsked owners = AskAutoHideOwners();
    WatchClients();
    UpdateDesktopStrips(&desktop);
    CheckFullScreen(&active);
    FetchAutoHideHolders(&owners);
    xcb_flush(m_c);
}

X11Shell::~X11Shell()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
    for (Bar& bar : m_bars)
        if (bar.widget) bar.widget->removeEventFilter(this);
    for (AutoHideOwner& o : m_autoHide)
        if (o.owner != XCB_NONE) xcb_destroy_window(m_c, o.owner);
    xcb_flush(m_c);
    xcb_ewmh_connection_wipe(&m_ewmh);
}

X11Shell::Bar* X11Shell::Find(xcb_window_t window)
{
    for (Bar& bar : m_bars)
        if (bar.window == window && bar.widget) return &bar;
    return nullptr;
}

X11Shell::Bar* X11Shell::FindWidget(const QObject* widget)
{
    for (Bar& bar : m_bars)
        if (bar.widget == widget) return &bar;
    return nullptr;
}

bool X11Shell::IsOurs(xcb_window_t window) const
{
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.begin(), windows.end(), [window](const QWindow* w) {
        return w->handle() && xcb_window_t(w->winId()) == window;
    });
}

std::vector<xcb_window_t> X11Shell::ClientList() const
{
    if (m_clients) return *m_clients;
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&m_ewmh);
    xcb_ewmh_get_windows_reply_t list;
    if (!xcb_ewmh_get_client_list_reply(ewmh, xcb_ewmh_get_client_list(ewmh, m_screen), &list,
                                        nullptr))
        return *(m_clients = std::vector<xcb_window_t>());
    m_clients = std::vector<xcb_window_t>(list.windows, list.windows + list.windows_len);
    xcb_ewmh_get_windows_reply_wipe(&list);
    return *m_clients;
}

void X11Shell::ForgetStrutsOf(xcb_window_t window)
{
    // A window that is no client yet (not mapped) is in no answer.
    if (m_clientStruts &&
        std::any_of(m_clientStruts->begin(), m_clientStruts->end(),
                    [window](const ClientStrut& c) { return c.window == window; })) {
        m_clientStruts.reset();
        m_desktopRead = false;
    }
}

void X11Shell::ForgetAnswers()
{
    m_holders = {};
    m_clients.reset();
    m_clientStruts.reset();
    m_desktopRead = false;
}

std::vector<TRect> X11Shell::StripsBeside(quint32 edge, xcb_window_t self) const
{
    std::vector<TRect> strips = x11::StripsOn(edge, OtherStruts(self), RootSize());
    if (edge <= ABE_BOTTOM && m_desktopStrips[edge] > 0)
        strips.push_back(EdgeStrip(edge, ScreensBounds(RootSize()), m_desktopStrips[edge]));
    return strips;
}

std::vector<std::vector<TRect>> X11Shell::StripsAcross(quint32 edge, xcb_window_t self) const
{
    std::vector<std::vector<TRect>> strips;
    for (quint32 side : SidesAcross(edge))
        strips.push_back(StripsBeside(side, self));
    return strips;
}

X11Shell::DesktopAsked X11Shell::AskDesktop()
{
    return {xcb_ewmh_get_workarea(&m_ewmh, m_screen),
            xcb_ewmh_get_current_desktop(&m_ewmh, m_screen), xcb_get_geometry(m_c, m_root)};
}

bool X11Shell::UpdateDesktopStrips(const DesktopAsked* asked)
{
    // Read already in this turn, with nothing heard since: it holds what it held.
    if (m_workAreaStale || m_desktopRead) {
        if (asked) {
            xcb_discard_reply(m_c, asked->area.sequence);
            xcb_discard_reply(m_c, asked->desktop.sequence);
            xcb_discard_reply(m_c, asked->root.sequence);
        }
        return false;
    }
    m_desktopRead = true;
    auto* ewmh = &m_ewmh;
    const DesktopAsked cookies = asked ? *asked : AskDesktop();
    // Every client's strut, the bars' own among them, for what they explain of the work area.
    std::vector<x11::StrutPartial> struts = OtherStruts(XCB_NONE);
    for (const Bar& bar : m_bars)
        if (bar.strut) struts.push_back(*bar.strut);
    uint32_t desktop = 0;
    if (!xcb_ewmh_get_current_desktop_reply(ewmh, cookies.desktop, &desktop, nullptr)) desktop = 0;
    // The window manager may publish the work area of a resized screen before the toolkit tells
    // of the new size: the work area is measured against the root window as it is now.
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_c, cookies.root, nullptr));
    const QSize root = geometry ? QSize(geometry->width, geometry->height) : RootSize();
    xcb_ewmh_get_workarea_reply_t areas;
    // icewm publishes no work area before anything reserves space: then nothing is held.
    if (!xcb_ewmh_get_workarea_reply(ewmh, cookies.area, &areas, nullptr)) return false;
    std::optional<TRect> area;
    if (areas.workarea_len > 0) {
        const xcb_ewmh_geometry_t& g = areas.workarea[desktop < areas.workarea_len ? desktop : 0];
        area = TRect::FromQRect(QRect(int(g.x), int(g.y), int(g.width), int(g.height)));
    }
    xcb_ewmh_get_workarea_reply_wipe(&areas);
    if (!area) return false;

    // Rows and columns of the root window that no monitor shows (an unplugged monitor's, a
    // gap beside a smaller one) are outside the work area without any panel there.
    const TRect screen = ScreensBounds(root);
    bool changed = false;
    for (quint32 edge = ABE_LEFT; edge <= ABE_BOTTOM; ++edge) {
        // Beneath a strut that reaches as far, the window manager's own strip cannot be seen:
        // the last one seen stays.
        const std::optional<TRect> strip =
            UnlistedStrip(edge, screen, *area, x11::StripsOn(edge, struts, root));
        if (!strip) continue;
        const bool across = edge == ABE_TOP || edge == ABE_BOTTOM;
        const int thickness = strip->IsEmpty() ? 0 : across ? strip->Height() : strip->Width();
        if (thickness == m_desktopStrips[edge]) continue;
        m_desktopStrips[edge] = thickness;
        changed = true;
    }
    return changed;
}

TRect X11Shell::ScreensBounds(QSize root)
{
    QRect bounds;
    for (const QScreen* screen : QGuiApplication::screens())
        bounds |= screen->geometry();
    bounds &= QRect(QPoint(0, 0), root);
    return TRect::FromQRect(bounds.isEmpty() ? QRect(QPoint(0, 0), root) : bounds);
}

void X11Shell::ScreenChanged()
{
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, m_root), nullptr));
    if (geometry) m_rootSize = QSize(geometry->width, geometry->height);
    m_workAreaStale = true;
    // xfwm4 reads a strut written soon after a change of the screen's size against the old
    // size and leaves it out of the work area; it tells nothing when it has caught up, and reads
    // the strut again only when it changes. So there, a moment later, the struts go and come
    // back.
    if (m_windowManager == QStringLiteral("Xfwm4")) {
        QTimer::singleShot(kStrutRewriteMs, this, [this] {
            for (Bar& bar : m_bars)
                if (bar.widget && bar.strut) {
                    xcb_delete_property(m_c, bar.window, m_ewmh._NET_WM_STRUT_PARTIAL);
                    xcb_delete_property(m_c, bar.window, m_ewmh._NET_WM_STRUT);
                }
            xcb_flush(m_c);
            QTimer::singleShot(kStrutGoneMs, this, [this] {
                for (Bar& bar : m_bars)
                    if (bar.widget && bar.strut) SetStrut(bar, bar.strut, true);
                xcb_flush(m_c);
            });
        });
    }
    for (Bar& bar : m_bars) {
        if (!bar.widget) continue;
        bar.others = OtherStruts(bar.window);
        postShellCallback(bar.widget, ABN_POSCHANGED, 0);
    }
    xcb_flush(m_c);
}

const std::vector<X11Shell::ClientStrut>& X11Shell::ClientStruts() const
{
    if (m_clientStruts) return *m_clientStruts;
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&m_ewmh);
    const QSize root = RootSize();
    uint32_t current = 0;
    const xcb_get_property_cookie_t currentCookie = xcb_ewmh_get_current_desktop(ewmh, m_screen);
    const std::vector<xcb_window_t> clients = ClientList();
    struct Pending {
        xcb_get_property_cookie_t desktop, partial, strut, bar;
    };
    std::vector<Pending> pending;
    for (xcb_window_t w : clients)
        pending.push_back({xcb_ewmh_get_wm_desktop(ewmh, w), xcb_ewmh_get_wm_strut_partial(ewmh, w),
                           xcb_ewmh_get_wm_strut(ewmh, w),
                           xcb_get_property(m_c, 0, w, m_barAtom, XCB_ATOM_WINDOW, 0, 1)});
    if (!xcb_ewmh_get_current_desktop_reply(ewmh, currentCookie, &current, nullptr)) current = 0;

    std::vector<ClientStrut> struts;
    for (size_t i = 0; i < pending.size(); ++i) {
        const Pending& p = pending[i];
        ClientStrut c;
        c.window = clients[i];
        const XcbReply<xcb_get_property_reply_t> marker(
            xcb_get_property_reply(m_c, p.bar, nullptr));
        c.isBar = marker && marker->type == XCB_ATOM_WINDOW;
        uint32_t desktop = kAllDesktops;
        c.onDesktop = !xcb_ewmh_get_wm_desktop_reply(ewmh, p.desktop, &desktop, nullptr) ||
                      desktop == kAllDesktops || desktop == current;
        xcb_ewmh_wm_strut_partial_t partial;
        xcb_ewmh_get_extents_reply_t plain;
        if (xcb_ewmh_get_wm_strut_partial_reply(ewmh, p.partial, &partial, nullptr)) {
            c.strut.v = {partial.left,          partial.right,          partial.top,
                         partial.bottom,        partial.left_start_y,   partial.left_end_y,
                         partial.right_start_y, partial.right_end_y,    partial.top_start_x,
                         partial.top_end_x,     partial.bottom_start_x, partial.bottom_end_x};
            xcb_discard_reply(m_c, p.strut.sequence);
        } else if (xcb_ewmh_get_wm_strut_reply(ewmh, p.strut, &plain, nullptr)) {
            c.strut = x11::FromStrut({plain.left, plain.right, plain.top, plain.bottom}, root);
        }
        struts.push_back(c);
    }
    return *(m_clientStruts = std::move(struts));
}

std::vector<x11::StrutPartial> X11Shell::OtherStruts(xcb_window_t self) const
{
    // The client list holds the windows in the order they were mapped. Bars on one edge keep
    // that order: a bar is pushed past the bars mapped before it, never past a later one, which
    // is pushed past it instead. Panels that are no bars count wherever they are.
    const std::vector<ClientStrut>& clients = ClientStruts();
    const auto selfAt = std::find_if(clients.begin(), clients.end(),
                                     [self](const ClientStrut& c) { return c.window == self; });
    std::vector<x11::StrutPartial> struts;
    for (auto it = clients.begin(); it != clients.end(); ++it) {
        if (it->window == self) continue;
        const bool later = selfAt != clients.end() && it > selfAt;
        if (it->onDesktop && !it->strut.IsEmpty() && !(later && it->isBar))
            struts.push_back(it->strut);
    }
    std::sort(struts.begin(), struts.end(),
              [](const x11::StrutPartial& a, const x11::StrutPartial& b) { return a.v < b.v; });
    return struts;
}

quintptr X11Shell::AppBarMessage(quint32 msg, TAppBarData& data)
{
    const auto window = xcb_window_t(data.hWnd);
    const quint32 edge = data.uEdge;
    const bool side = edge <= ABE_BOTTOM;
    Bar* bar = Find(window);
    quintptr result = 1;
    // Claims change who holds an edge; no other message does.
    if (msg == ABM_SETAUTOHIDEBAR || msg == ABM_REMOVE) m_holders = {};

    switch (msg) {
    case ABM_NEW: {
        QWidget* widget = QWidget::find(WId(data.hWnd));
        if (bar || !widget || !widget->isWindow()) return 0;
        // Bars whose widget went away without a word.
        m_bars.erase(std::remove_if(m_bars.begin(), m_bars.end(),
                                    [](const Bar& old) { return !old.widget; }),
                     m_bars.end());
        Bar b;
        b.widget = widget;
        b.window = window;
        b.others = OtherStruts(window);
        m_bars.push_back(b);
        widget->installEventFilter(this);
        MarkBar(window, true);
        // A hidden widget's window is unmapped: the toolkit maps it only when it is shown.
        m_bars.back().mapped = widget->isVisible() && IsMapped(window);
        m_bars.back().everMapped = widget->isVisible();
        ApplyState(m_bars.back(), m_bars.back().mapped);
        WatchClients();
        UpdateDesktopStrips();
        if (m_fullScreen) postShellCallback(widget, ABN_FULLSCREENAPP, 1);
        break;
    }
    case ABM_REMOVE:
        if (!bar) break;
        for (quint32 e = ABE_LEFT; e <= ABE_BOTTOM; ++e)
            ReleaseAutoHide(e, window);
        SetStrut(*bar, std::nullopt);
        MarkBar(window, false);
        Unregister(window);
        CheckStruts();
        break;
    case ABM_QUERYPOS:
        if (side) {
            data.rc = PushedPast(edge, data.rc, StripsBeside(edge, window));
            data.rc =
                ClearOfSides(edge, data.rc, EdgeLine(edge, data.rc), StripsAcross(edge, window));
        }
        break;
    case ABM_SETPOS: {
        if (!bar) return 0;
        bool changed = false;
        if (!side) {
            changed = SetStrut(*bar, std::nullopt);
            SetDocked(*bar, false);
        } else {
            SetDocked(*bar, true);
            bar = Find(window);
            if (!bar) return 0;
            const bool autoHide =
                std::any_of(m_autoHide.begin(), m_autoHide.end(), [window](const AutoHideOwner& o) {
                    return o.owner != XCB_NONE && o.bar == window;
                });
            if (data.rc.IsEmpty() || autoHide) {
                changed = SetStrut(*bar, std::nullopt);
            } else {
                data.rc = PlacedStrip(edge, data.rc, StripsBeside(edge, window));
                data.rc = ClearOfSides(edge, data.rc, data.rc, StripsAcross(edge, window));
                // At a monitor's edge that another monitor lies beyond, a strut would take that
                // monitor too: the bar lies there and reserves nothing.
                std::vector<TRect> monitors;
                for (const TMonitor& m : Monitors())
                    monitors.push_back(m.Bounds);
                if (x11::CoversOtherMonitor(edge, data.rc, RootSize(), monitors))
                    changed = SetStrut(*bar, std::nullopt);
                else
                    changed = SetStrut(*bar, x11::StrutFor(edge, data.rc, RootSize()));
            }
        }
        // Only a strut of its own that changed can have moved the other bars.
        if (changed) CheckStruts();
        break;
    }
    case ABM_GETAUTOHIDEBAR:
        result = side ? AutoHideHolder(edge) : 0;
        break;
    case ABM_SETAUTOHIDEBAR:
        if (!side)
            result = 0;
        else if (data.lParam != 0)
            result = bar && ClaimAutoHide(edge, *bar) ? 1 : 0;
        else
            result = ReleaseAutoHide(edge, window) ? 1 : 0;
        break;
    case ABM_ACTIVATE:
    case ABM_WINDOWPOSCHANGED:
        break;
    default:
        result = 0;
        break;
    }
    xcb_flush(m_c);
    return result;
}

void X11Shell::SetDocked(Bar& bar, bool dock)
{
    if (bar.dock == dock) return;
    bar.dock = dock;
    ApplyType(bar, true);
}

void X11Shell::ApplyType(Bar& bar, bool remap)
{
    using XcbWindow = QNativeInterface::Private::QXcbWindow;
    const QPointer<QWidget> widget = bar.widget;
    QWindow* handle = widget ? widget->windowHandle() : nullptr;
    auto* xcbWindow = handle ? handle->nativeInterface<XcbWindow>() : nullptr;
    if (!xcbWindow) return;
    const XcbWindow::WindowTypes type = bar.dock ? XcbWindow::Dock : XcbWindow::None;
    // Window managers read the type when they take the window on, not later: a shown window is
    // unmapped for the change and mapped again.
    const bool pending = bar.showPending;
    const bool shown = remap && (widget->isVisible() || pending);
    const bool active = shown && (widget->isActiveWindow() || (pending && bar.activateOnMap));
    if (shown && widget->isVisible() && !bar.mapped && !pending) {
        // Shown, but the window manager has not mapped it yet: it may be taking it on right now.
        // Unmapped and mapped again before it has, the window can end up withdrawn for good
        // (openbox takes the first map, then lets the window go at the unmap and never maps it
        // again). Retyped once the window manager has taken it on.
        bar.retypeOnMap = true;
        return;
    }
    if (shown && widget->isVisible()) {
        widget->hide();
        bar.mapped = false;
        WaitWithdrawn(bar.window);
    }
    xcbWindow->setWindowType(type);
    if (!shown || !widget) return;
    // Asked for once the window manager has mapped it again: icewm takes a request for a
    // window still unmapped as done, and the bar then gets neither the focus nor clicks.
    bar.activateOnMap = active;
    bar.showPending = false;
    if (bar.dock) {
        widget->show();
        return;
    }
    // A normal window is placed by the window manager from the geometry it has when it is
    // mapped: xfwm4 keeps it on screen, icewm keeps that size over a resize asked for just
    // after. So it is mapped from the event loop, once the bar has placed it.
    bar.showPending = true;
    if (pending) return;
    QMetaObject::invokeMethod(
        this,
        [this, widget] {
            Bar* b = widget ? FindWidget(widget) : nullptr;
            if (!b || !b->showPending) return;
            b->showPending = false;
            widget->show();
        },
        Qt::QueuedConnection);
}

void X11Shell::RetypeTakenOn(Bar& bar)
{
    // The MapNotify alone is not enough: a window manager may map the window before it writes
    // its WM_STATE, and a window unmapped in between would look withdrawn already.
    const std::optional<uint32_t> state = WmState(bar.window);
    if (!state || *state == kWithdrawnState) return;
    bar.retypeOnMap = false;
    const bool activate = bar.activateOnMap;
    ApplyType(bar, true);
    bar.activateOnMap = bar.activateOnMap || activate;
}

std::optional<uint32_t> X11Shell::WmState(xcb_window_t window) const
{
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_c, xcb_get_property(m_c, 0, window, m_wmStateAtom, XCB_ATOM_ANY, 0, 1), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) < 4) return std::nullopt;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

void X11Shell::WaitWithdrawn(xcb_window_t window) const
{
    // A window unmapped to be withdrawn may be mapped again only once the window manager has let
    // it go (ICCCM: WM_STATE Withdrawn, or deleted). One mapped sooner can be lost: icewm, busy
    // letting it go, never maps it. Window managers answer within milliseconds; the wait is
    // bounded for one that never does.
    xcb_flush(m_c);
    const quint64 deadline = m_clock.tickCount() + kWithdrawWaitMs;
    for (;;) {
        const std::optional<uint32_t> state = WmState(window);
        if (!state || *state == kWithdrawnState || m_clock.tickCount() >= deadline) return;
        m_clock.sleep(1);
    }
}

bool X11Shell::SetStrut(Bar& bar, const std::optional<x11::StrutPartial>& strut, bool force)
{
    std::optional<x11::StrutPartial> wanted = strut;
    if (wanted && wanted->IsEmpty()) wanted.reset();
    if (!force && bar.strut == wanted) return false;
    bar.strut = wanted;
    m_workAreaStale = true;
    ForgetStrutsOf(bar.window);
    if (!wanted) {
        xcb_delete_property(m_c, bar.window, m_ewmh._NET_WM_STRUT_PARTIAL);
        xcb_delete_property(m_c, bar.window, m_ewmh._NET_WM_STRUT);
        return true;
    }
    const auto& v = wanted->v;
    xcb_ewmh_wm_strut_partial_t partial{v[0], v[1], v[2], v[3], v[4],  v[5],
                                        v[6], v[7], v[8], v[9], v[10], v[11]};
    xcb_ewmh_set_wm_strut_partial(&m_ewmh, bar.window, partial);
    xcb_ewmh_set_wm_strut(&m_ewmh, bar.window, v[0], v[1], v[2], v[3]);
    return true;
}

void X11Shell::MarkBar(xcb_window_t window, bool bar)
{
    ForgetStrutsOf(window);
    if (bar)
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, window, m_barAtom, XCB_ATOM_WINDOW, 32, 1,
                            &window);
    else
        xcb_delete_property(m_c, window, m_barAtom);
}

bool X11Shell::IsMapped(xcb_window_t window) const
{
    const XcbReply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr));
    return reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
}

void X11Shell::ApplyState(Bar& bar, bool mapped, bool beforeMap)
{
    const bool above = bar.order == TInsertAfter::TopMost;
    const bool below = bar.order == TInsertAfter::Bottom;
    const bool skip = !bar.taskButton;
    const xcb_atom_t ours[] = {m_ewmh._NET_WM_STATE_ABOVE, m_ewmh._NET_WM_STATE_BELOW,
                               m_ewmh._NET_WM_STATE_SKIP_TASKBAR, m_ewmh._NET_WM_STATE_SKIP_PAGER};

    if (!mapped) {
        if (!beforeMap && (!bar.widget || !bar.widget->isVisible())) return;
        // Before the map the property is the client's to write; the toolkit merges its own.
        // A window never shown holds nothing but what the shell wrote, and the toolkit adds its
        // own states as it maps it, right after the Show event: no round trip to read it before
        // the first map. One shown before may hold what a window manager left when it let it go.
        std::vector<xcb_atom_t> atoms;
        xcb_ewmh_get_atoms_reply_t state;
        if ((!beforeMap || bar.everMapped) &&
            xcb_ewmh_get_wm_state_reply(&m_ewmh, xcb_ewmh_get_wm_state(&m_ewmh, bar.window), &state,
                                        nullptr)) {
            for (uint32_t i = 0; i < state.atoms_len; ++i)
                if (std::find(std::begin(ours), std::end(ours), state.atoms[i]) == std::end(ours))
                    atoms.push_back(state.atoms[i]);
            xcb_ewmh_get_atoms_reply_wipe(&state);
        }
        // A normal window is put above or below only once it is mapped (below): icewm keeps an
        // ABOVE it found on a normal window when taking it on, whatever a later removal asks.
        if (above && bar.dock) atoms.push_back(m_ewmh._NET_WM_STATE_ABOVE);
        if (below && bar.dock) atoms.push_back(m_ewmh._NET_WM_STATE_BELOW);
        if (skip) {
            atoms.push_back(m_ewmh._NET_WM_STATE_SKIP_TASKBAR);
            atoms.push_back(m_ewmh._NET_WM_STATE_SKIP_PAGER);
        }
        if (atoms.empty())
            xcb_delete_property(m_c, bar.window, m_ewmh._NET_WM_STATE);
        else
            xcb_ewmh_set_wm_state(&m_ewmh, bar.window, uint32_t(atoms.size()), atoms.data());
        // All desktops are asked for once the window is mapped, not here: xfwm4 4.18 reads a
        // _NET_WM_DESKTOP of 0xFFFFFFFF written before the map as desktop -1 and never shows
        // the window.
        return;
    }

    // A mapped window's state belongs to the window manager: ask it. Removals first, so that
    // ABOVE and BELOW are never asked for together.
    const auto action = [](bool on) {
        return on ? XCB_EWMH_WM_STATE_ADD : XCB_EWMH_WM_STATE_REMOVE;
    };
    const auto send = [this, &bar](xcb_ewmh_wm_state_action_t a, xcb_atom_t first,
                                   xcb_atom_t second) {
        xcb_ewmh_request_change_wm_state(&m_ewmh, m_screen, bar.window, a, first, second,
                                         XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
    };
    const std::pair<bool, std::pair<xcb_atom_t, xcb_atom_t>> changes[] = {
        {above, {m_ewmh._NET_WM_STATE_ABOVE, XCB_NONE}},
        {below, {m_ewmh._NET_WM_STATE_BELOW, XCB_NONE}},
        {skip, {m_ewmh._NET_WM_STATE_SKIP_TASKBAR, m_ewmh._NET_WM_STATE_SKIP_PAGER}}};
    for (bool adding : {false, true})
        for (const auto& [on, atoms] : changes)
            if (on == adding) send(action(on), atoms.first, atoms.second);
    xcb_ewmh_request_change_wm_desktop(&m_ewmh, m_screen, bar.window, kAllDesktops,
                                       XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
}

void X11Shell::SetZOrder(quintptr hWnd, TInsertAfter order)
{
    Bar* bar = Find(xcb_window_t(hWnd));
    if (!bar) return;
    bar->order = order;
    ApplyState(*bar, bar->mapped);
    xcb_flush(m_c);
}

void X11Shell::ShowTaskButton(quintptr hWnd, bool show)
{
    Bar* bar = Find(xcb_window_t(hWnd));
    if (!bar) return;
    bar->taskButton = show;
    ApplyState(*bar, bar->mapped);
    xcb_flush(m_c);
}

void X11Shell::Flush()
{
    xcb_flush(m_c);
}

QRect X11Shell::WorkArea() const
{
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&m_ewmh);
    const xcb_get_property_cookie_t areaCookie = xcb_ewmh_get_workarea(ewmh, m_screen);
    const xcb_get_property_cookie_t desktopCookie = xcb_ewmh_get_current_desktop(ewmh, m_screen);
    uint32_t desktop = 0;
    if (!xcb_ewmh_get_current_desktop_reply(ewmh, desktopCookie, &desktop, nullptr)) desktop = 0;

    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect screen = primary ? primary->geometry() : QRect(QPoint(0, 0), RootSize());
    xcb_ewmh_get_workarea_reply_t areas;
    if (!xcb_ewmh_get_workarea_reply(ewmh, areaCookie, &areas, nullptr)) return screen;
    QRect area = screen;
    if (areas.workarea_len > 0) {
        const xcb_ewmh_geometry_t& g = areas.workarea[desktop < areas.workarea_len ? desktop : 0];
        area = QRect(int(g.x), int(g.y), int(g.width), int(g.height)) & screen;
    }
    xcb_ewmh_get_workarea_reply_wipe(&areas);
    return area;
}

std::vector<TMonitor> X11Shell::Monitors() const
{
    // Every client's strut, the bars' own among them, takes its strip from the monitors it
    // overlaps, as the window manager takes it from the work area.
    const std::vector<x11::StrutPartial> struts = OtherStruts(XCB_NONE);
    const TRect root = TRect::FromQRect(QRect(QPoint(0, 0), RootSize()));
    std::vector<std::vector<TRect>> strips(ABE_BOTTOM + 1);
    for (quint32 edge = ABE_LEFT; edge <= ABE_BOTTOM; ++edge) {
        strips[edge] = x11::StripsOn(edge, struts, RootSize());
        if (m_desktopStrips[edge] > 0)
            strips[edge].push_back(
                EdgeStrip(edge, ScreensBounds(RootSize()), m_desktopStrips[edge]));
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    QList<QScreen*> screens = QGuiApplication::screens();
    std::stable_partition(screens.begin(), screens.end(),
                          [primary](const QScreen* s) { return s == primary; });
    std::vector<TMonitor> monitors;
    for (const QScreen* screen : screens) {
        const TRect bounds = TRect::FromQRect(screen->geometry());
        monitors.push_back(
            {screen->name(), bounds, MonitorWorkArea(bounds, strips), screen == primary});
    }
    if (monitors.empty())
        monitors.push_back({QString(), root, MonitorWorkArea(root, strips), true});
    return monitors;
}

xcb_window_t X11Shell::AutoHideHolder(quint32 edge)
{
    // A claim of this shell's own is known without asking: SelectionClear drops one it loses.
    if (m_autoHide[edge].owner != XCB_NONE) return m_autoHide[edge].bar;
    if (!m_holders[edge]) FetchAutoHideHolders();
    return m_holders[edge].value_or(XCB_NONE);
}

X11Shell::OwnersAsked X11Shell::AskAutoHideOwners()
{
    OwnersAsked cookies{};
    for (size_t e = 0; e < cookies.size(); ++e)
        cookies[e] = xcb_get_selection_owner(m_c, m_autoHideAtoms[e]);
    return cookies;
}

void X11Shell::FetchAutoHideHolders(const OwnersAsked* asked)
{
    // A bar asks for the four edges one after the other: one batch of queries answers the four,
    // as if they had been asked at the same moment.
    const OwnersAsked ownerCookies = asked ? *asked : AskAutoHideOwners();
    std::array<xcb_window_t, 4> owners{};
    for (size_t e = 0; e < owners.size(); ++e) {
        const XcbReply<xcb_get_selection_owner_reply_t> reply(
            xcb_get_selection_owner_reply(m_c, ownerCookies[e], nullptr));
        owners[e] = reply ? reply->owner : XCB_NONE;
    }
    std::array<xcb_get_property_cookie_t, 4> nameCookies{};
    for (size_t e = 0; e < owners.size(); ++e)
        if (owners[e] != XCB_NONE)
            nameCookies[e] = windowPropertyRequest(m_c, owners[e], m_barAtom);
    for (size_t e = 0; e < owners.size(); ++e) {
        if (owners[e] == XCB_NONE) {
            m_holders[e] = XCB_NONE;
            continue;
        }
        const xcb_window_t named = windowPropertyReply(m_c, nameCookies[e]);
        m_holders[e] = named != XCB_NONE ? named : owners[e];
    }
}

bool X11Shell::ClaimAutoHide(quint32 edge, const Bar& bar)
{
    AutoHideOwner& mine = m_autoHide[edge];
    if (mine.owner != XCB_NONE) return mine.bar == bar.window;

    const xcb_window_t owner = xcb_generate_id(m_c);
    const uint32_t overrideRedirect = 1;
    xcb_create_window(m_c, XCB_COPY_FROM_PARENT, owner, m_root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                      &overrideRedirect);
    xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, owner, m_barAtom, XCB_ATOM_WINDOW, 32, 1,
                        &bar.window);
    const xcb_atom_t selection = m_autoHideAtoms[edge];

    // Setting a selection owner always succeeds, so the test and the set happen with the server
    // held, as no other client can claim the edge in between.
    xcb_grab_server(m_c);
    const XcbReply<xcb_get_selection_owner_reply_t> before(
        xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, selection), nullptr));
    bool free = before && before->owner == XCB_NONE;
    if (free) xcb_set_selection_owner(m_c, owner, selection, XCB_CURRENT_TIME);
    xcb_ungrab_server(m_c);
    if (free) {
        const XcbReply<xcb_get_selection_owner_reply_t> after(
            xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, selection), nullptr));
        free = after && after->owner == owner;
    }
    if (!free) {
        xcb_destroy_window(m_c, owner);
        return false;
    }
    mine = {owner, bar.window};
    return true;
}

bool X11Shell::ReleaseAutoHide(quint32 edge, xcb_window_t bar)
{
    AutoHideOwner& mine = m_autoHide[edge];
    if (mine.owner == XCB_NONE || mine.bar != bar) return false;
    // The server gives the selection up with its owner window, and only if that window still
    // holds it: a claim taken over meanwhile stays with the one who took it.
    xcb_destroy_window(m_c, mine.owner);
    mine = {};
    return true;
}

void X11Shell::WatchClients()
{
    const uint32_t mask = kClientEvents;
    std::set<xcb_window_t> now;
    std::vector<xcb_void_cookie_t> pending;
    for (xcb_window_t w : ClientList()) {
        // Our own windows keep the event mask the toolkit gave them.
        if (IsOurs(w)) continue;
        now.insert(w);
        if (!m_watched.count(w))
            pending.push_back(
                xcb_change_window_attributes_checked(m_c, w, XCB_CW_EVENT_MASK, &mask));
    }
    // A window may be gone already; its error is of no interest, and not waited for.
    for (xcb_void_cookie_t cookie : pending)
        xcb_discard_reply(m_c, cookie.sequence);
    m_watched = now;
}

void X11Shell::CheckStruts()
{
    for (Bar& bar : m_bars) {
        if (!bar.widget) continue;
        std::vector<x11::StrutPartial> others = OtherStruts(bar.window);
        if (others == bar.others) continue;
        bar.others = std::move(others);
        postShellCallback(bar.widget, ABN_POSCHANGED, 0);
    }
}

void X11Shell::CheckFullScreen(const xcb_get_property_cookie_t* asked)
{
    xcb_window_t active = XCB_NONE;
    const xcb_get_property_cookie_t cookie =
        asked ? *asked : xcb_ewmh_get_active_window(&m_ewmh, m_screen);
    if (!xcb_ewmh_get_active_window_reply(&m_ewmh, cookie, &active, nullptr)) active = XCB_NONE;
    bool fullScreen = false;
    if (active != XCB_NONE && !IsOurs(active) && IsViewable(active)) {
        if (!m_watched.count(active)) {
            const uint32_t mask = kClientEvents;
            std::free(xcb_request_check(
                m_c, xcb_change_window_attributes_checked(m_c, active, XCB_CW_EVENT_MASK, &mask)));
            m_watched.insert(active);
        }
        xcb_ewmh_get_atoms_reply_t state;
        xcb_generic_error_t* error = nullptr;
        const bool read = xcb_ewmh_get_wm_state_reply(
            &m_ewmh, xcb_ewmh_get_wm_state(&m_ewmh, active), &state, &error);
        std::free(error); // gone since it was asked about
        if (read) {
            fullScreen =
                std::find(state.atoms, state.atoms + state.atoms_len,
                          m_ewmh._NET_WM_STATE_FULLSCREEN) != state.atoms + state.atoms_len;
            xcb_ewmh_get_atoms_reply_wipe(&state);
        }
    }
    if (fullScreen == m_fullScreen) return;
    m_fullScreen = fullScreen;
    for (const Bar& bar : m_bars)
        postShellCallback(bar.widget, ABN_FULLSCREENAPP, fullScreen ? 1 : 0);
}

bool X11Shell::IsViewable(xcb_window_t window) const
{
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), &error));
    std::free(error);
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

void X11Shell::Unregister(xcb_window_t window)
{
    const auto it = std::find_if(m_bars.begin(), m_bars.end(),
                                 [window](const Bar& b) { return b.window == window; });
    if (it == m_bars.end()) return;
    if (it->widget) it->widget->removeEventFilter(this);
    m_bars.erase(it);
}

bool X11Shell::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t") return false;
    ForgetAnswers();
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & ~0x80) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (e->window == m_root) {
            if (e->atom == m_ewmh._NET_CLIENT_LIST) {
                WatchClients();
                CheckStruts();
                // openbox goes on naming a destroyed window as the active one for a while.
                CheckFullScreen();
            } else if (e->atom == m_ewmh._NET_WORKAREA) {
                // The window manager has caught up with the screen and the struts.
                m_workAreaStale = false;
                if (UpdateDesktopStrips()) {
                    for (Bar& bar : m_bars) {
                        if (!bar.widget) continue;
                        bar.others = OtherStruts(bar.window);
                        postShellCallback(bar.widget, ABN_POSCHANGED, 0);
                    }
                } else {
                    CheckStruts();
                }
            } else if (e->atom == m_ewmh._NET_CURRENT_DESKTOP) {
                CheckStruts();
            } else if (e->atom == m_ewmh._NET_ACTIVE_WINDOW) {
                CheckFullScreen();
            }
        } else if (e->atom == m_wmStateAtom) {
            if (Bar* bar = Find(e->window); bar && bar->retypeOnMap && bar->mapped)
                RetypeTakenOn(*bar);
        } else if (e->atom == m_ewmh._NET_WM_STRUT_PARTIAL || e->atom == m_ewmh._NET_WM_STRUT) {
            CheckStruts();
        } else if (e->atom == m_ewmh._NET_WM_STATE && m_watched.count(e->window)) {
            CheckFullScreen();
        }
        break;
    }
    case XCB_MAP_NOTIFY: {
        // The window manager has taken the window on: ask it for what the bar wants.
        const auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        if (Bar* bar = Find(e->window)) {
            bar->mapped = true;
            bar->everMapped = true;
            if (bar->retypeOnMap) {
                RetypeTakenOn(*bar);
                break;
            }
            ApplyState(*bar, true);
            // Written again for the window manager to read now that it manages the window:
            // icewm misses a strut written while it takes a window on.
            if (bar->strut) SetStrut(*bar, bar->strut, true);
            if (bar->activateOnMap && bar->widget) bar->widget->activateWindow();
            bar->activateOnMap = false;
        }
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
        if (Bar* bar = Find(e->window))
            bar->mapped = false;
        else if (m_watched.count(e->window))
            CheckFullScreen();
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        if (!m_watched.erase(e->window)) return false;
        CheckFullScreen();
        break;
    }
    case XCB_SELECTION_CLEAR: {
        const auto* e = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
        for (AutoHideOwner& o : m_autoHide) {
            if (o.owner != e->owner) continue;
            xcb_destroy_window(m_c, o.owner);
            o = {};
        }
        break;
    }
    default:
        return false;
    }
    xcb_flush(m_c);
    return false;
}

bool X11Shell::eventFilter(QObject* watched, QEvent* event)
{
    Bar* bar = FindWidget(watched);
    if (!bar) return false;
    if (event->type() == QEvent::WinIdChange) {
        // The toolkit made a new native window: it has none of the bar's properties.
        const QWindow* handle = static_cast<QWidget*>(watched)->windowHandle();
        const auto id = handle ? xcb_window_t(handle->winId()) : XCB_NONE;
        if (id == XCB_NONE || id == bar->window) return false;
        for (AutoHideOwner& o : m_autoHide) {
            if (o.owner == XCB_NONE || o.bar != bar->window) continue;
            o.bar = id;
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, o.owner, m_barAtom, XCB_ATOM_WINDOW, 32,
                                1, &id);
        }
        bar->window = id;
        MarkBar(id, true);
        ApplyType(*bar, false);
        SetStrut(*bar, bar->strut, true);
        bar->mapped = IsMapped(id);
        bar->everMapped = bar->mapped;
        ApplyState(*bar, bar->mapped);
        CheckStruts();
        xcb_flush(m_c);
    } else if (event->type() == QEvent::Show && !event->spontaneous()) {
        // Sent just before the toolkit maps the window: the type it has now is the one read.
        bar->retypeOnMap = false;
        ApplyType(*bar, false);
        ApplyState(*bar, bar->mapped, true);
        xcb_flush(m_c);
    }
    return false;
}

} // namespace platform
