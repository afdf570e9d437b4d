#include "platform/shell/wayland/WaylandShell.h"

#include "platform/shell/wayland/LayerShell.h"
#include "platform/shell/wayland/LayerSurface.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

namespace platform::wayland
{

namespace
{

using namespace platform::appbarmsg;

::wl_surface* surfaceOf(QWindow* window)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native || !window->handle()) return nullptr;
    return static_cast<::wl_surface*>(
        native->nativeResourceForWindow(QByteArrayLiteral("surface"), window));
}

bool isPopupType(const QWindow* window)
{
    const Qt::WindowType type = window->type();
    return type == Qt::Popup || type == Qt::ToolTip;
}

} // namespace

WaylandShell::WaylandShell(std::unique_ptr<LayerShell> layerShell, ::wl_display* display,
                           ShellPoster post)
    : m_layerShell(std::move(layerShell)), m_display(display), m_post(post)
{
    qApp->installEventFilter(this);
    // A changed output moves the docked bars' strips; the bars dock again on it.
    auto follow = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, [this] {
            for (const auto& bar : m_bars)
                m_post(bar->widget.data(), ABN_POSCHANGED, 0);
        });
    };
    for (QScreen* screen : QGuiApplication::screens())
        follow(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, follow);
}

WaylandShell::~WaylandShell()
{
    qApp->removeEventFilter(this);
    m_popups.clear();
    m_bars.clear();
}

WaylandShell::Bar* WaylandShell::Find(quintptr hWnd)
{
    QWidget* widget = QWidget::find(WId(hWnd));
    if (!widget) return nullptr;
    for (const auto& bar : m_bars)
        if (bar->widget == widget) return bar.get();
    return nullptr;
}

WaylandShell::Bar* WaylandShell::FindWindow(const QWindow* window)
{
    for (const auto& bar : m_bars)
        if (bar->widget && bar->widget->windowHandle() == window) return bar.get();
    return nullptr;
}

bool WaylandShell::IsOurs(const QWindow* window) const
{
    for (const auto& bar : m_bars)
        if (bar->widget && bar->widget->windowHandle() == window) return true;
    return m_popups.count(const_cast<QWindow*>(window)) != 0;
}

bool WaylandShell::OpensFromOurs(const QWindow* window) const
{
    if (!isPopupType(window)) return false;
    const QWindow* parent = window->transientParent();
    if (!parent) {
        // The toolkit then hangs the pop-up on the window that had the last input.
        const QWindow* focus = QGuiApplication::focusWindow();
        const QWindow* under = QGuiApplication::topLevelAt(QCursor::pos());
        return (focus && IsOurs(focus)) || (under && IsOurs(under));
    }
    for (; parent; parent = parent->transientParent()) {
        if (IsOurs(parent)) return true;
        if (!isPopupType(parent)) return false;
    }
    return false;
}

QRect WaylandShell::ScreenOf(const QWindow* window) const
{
    const QScreen* screen =
        window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

std::unique_ptr<LayerSurface> WaylandShell::MakeLayer(QWindow* window, quint32 layer,
                                                      quint32 keyboard)
{
    // The toolkit drops a window's wl_surface when it hides it and makes the next one while it
    // shows it again, too late for a role: a window shown again is given a new platform window,
    // whose surface exists from the start.
    ::wl_surface* surface = surfaceOf(window);
    if (!surface) {
        window->destroy();
        window->create();
        surface = surfaceOf(window);
    }
    if (!surface) return nullptr;
    // Without a shell surface of the toolkit's own; the layer role is the window's only one.
    window->setFlag(Qt::BypassWindowManagerHint, true);
    auto made = std::make_unique<LayerSurface>(*m_layerShell, surface, layer, keyboard);
    return made;
}

quint32 WaylandShell::LayerOf(const Bar& bar)
{
    // An auto-hide bar slides out over the windows, whatever its z-order says: beneath them it
    // would be revealed out of sight. A floating bar on the bottom layer would lie beneath every
    // window, out of reach for good, where a tiling compositor fills the screen with them: a
    // layer surface cannot be raised by a click as a window can.
    return bar.role == LayerRole::Docked ? bar.layer : LayerTop;
}

void WaylandShell::Place(Bar& bar)
{
    if (!bar.surface || !bar.widget || bar.held) return;
    const QWindow* window = bar.widget->windowHandle();
    const QRect geometry = window ? window->geometry() : bar.widget->geometry();
    bar.surface->Place(placeLayer(bar.role, bar.edge, bar.reserve, geometry, ScreenOf(window)));
    bar.surface->SetLayer(LayerOf(bar));
}

void WaylandShell::PlacePopup(QWindow* window, LayerSurface& surface)
{
    surface.Place(placeLayer(LayerRole::Popup, 0, 0, window->geometry(), ScreenOf(window)));
}

bool WaylandShell::RetellMouse(Bar& bar, QWindow* window, QMouseEvent* event)
{
    if (!bar.surface) return false;
    if (event->type() == QEvent::MouseButtonPress && !bar.held)
        bar.held = window->geometry().topLeft();
    if (!bar.held) return false;
    const QPointF local = event->position();
    const QPointF global = QPointF(*bar.held) + local;
    const bool released = event->type() == QEvent::MouseButtonRelease && event->buttons() == 0;
    if (global != event->globalPosition()) {
        QMouseEvent told(event->type(), local, local, global, event->button(), event->buttons(),
                         event->modifiers(), event->pointingDevice());
        m_retelling = true;
        QCoreApplication::sendEvent(window, &told);
        m_retelling = false;
    }
    if (released) {
        bar.held.reset();
        Place(bar);
    }
    return global != event->globalPosition();
}

bool WaylandShell::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseMove;
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::Move &&
        type != QEvent::Resize && !mouse)
        return false;
    if (!watched->isWindowType()) return false;
    auto* window = static_cast<QWindow*>(watched);

    if (Bar* bar = FindWindow(window)) {
        if (mouse)
            return !m_retelling && RetellMouse(*bar, window, static_cast<QMouseEvent*>(event));
        if (type == QEvent::Show && bar->surface && bar->surface->Surface() == surfaceOf(window)) {
            // Shown again without a hide between: the surface has its role already.
            Place(*bar);
        } else if (type == QEvent::Show) {
            bar->surface =
                MakeLayer(window, LayerOf(*bar), LayerSurface::keyboard_interactivity_on_demand);
            Place(*bar);
            if (bar->surface) {
                // Nothing may be drawn before the first configure.
                wl_display_roundtrip(m_display);
            }
        } else if (type == QEvent::Hide) {
            bar->surface.reset();
            bar->held.reset();
        } else {
            Place(*bar);
        }
        return false;
    }

    auto popup = m_popups.find(window);
    if (type == QEvent::Show && popup == m_popups.end() && OpensFromOurs(window)) {
        const quint32 keyboard = window->type() == Qt::Popup
                                     ? LayerSurface::keyboard_interactivity_exclusive
                                     : LayerSurface::keyboard_interactivity_none;
        if (auto surface = MakeLayer(window, LayerOverlay, keyboard)) {
            PlacePopup(window, *surface);
            wl_display_roundtrip(m_display);
            m_popups.emplace(window, std::move(surface));
            connect(window, &QObject::destroyed, this, &WaylandShell::ForgetPopup,
                    Qt::UniqueConnection);
        }
        return false;
    }
    if (popup == m_popups.end() || mouse) return false;
    if (type == QEvent::Hide)
        m_popups.erase(popup);
    else // moved, resized, or shown again without a hide between
        PlacePopup(window, *popup->second);
    return false;
}

void WaylandShell::ForgetPopup(QObject* gone)
{
    // Called from destroyed(): the window is a QObject alone by then, so it is found by address,
    // not cast back.
    for (auto it = m_popups.begin(); it != m_popups.end(); ++it)
        if (static_cast<QObject*>(it->first) == gone) {
            m_popups.erase(it);
            return;
        }
}

quintptr WaylandShell::AppBarMessage(quint32 msg, TAppBarData& data)
{
    switch (msg) {
    case ABM_NEW: {
        QWidget* widget = QWidget::find(WId(data.hWnd));
        if (!widget || Find(data.hWnd)) return 0;
        auto bar = std::make_unique<Bar>();
        bar->widget = widget;
        m_bars.push_back(std::move(bar));
        return 1;
    }
    case ABM_REMOVE: {
        for (quintptr& holder : m_autoHide)
            if (holder && Find(holder) == Find(data.hWnd)) holder = 0;
        if (Bar* bar = Find(data.hWnd)) {
            bar->role = LayerRole::Floating;
            bar->reserve = 0;
            Place(*bar);
        }
        return 1;
    }
    case ABM_QUERYPOS:
        // The compositor stacks the strips of the panels on an edge; the bar asks for the edge.
        return 1;
    case ABM_SETPOS: {
        Bar* bar = Find(data.hWnd);
        if (!bar) return 1;
        const quint32 held = [&] {
            for (quint32 e = ABE_LEFT; e <= ABE_BOTTOM; ++e)
                if (m_autoHide[e] && Find(m_autoHide[e]) == bar) return e;
            return quint32(4);
        }();
        if (data.uEdge > ABE_BOTTOM) {
            bar->role = LayerRole::Floating;
            bar->reserve = 0;
        } else if (data.rc.IsEmpty() && held <= ABE_BOTTOM) {
            bar->role = LayerRole::AutoHide;
            bar->edge = held;
            bar->reserve = AutoHideSliver;
        } else {
            bar->role = LayerRole::Docked;
            bar->edge = data.uEdge;
            bar->reserve = (data.uEdge == ABE_TOP || data.uEdge == ABE_BOTTOM) ? data.rc.Height()
                                                                               : data.rc.Width();
        }
        Place(*bar);
        return 1;
    }
    case ABM_GETAUTOHIDEBAR:
        return data.uEdge <= ABE_BOTTOM ? m_autoHide[data.uEdge] : 0;
    case ABM_SETAUTOHIDEBAR: {
        if (data.uEdge > ABE_BOTTOM) return 0;
        quintptr& holder = m_autoHide[data.uEdge];
        const bool mine = holder && Find(holder) && Find(holder) == Find(data.hWnd);
        if (data.lParam) {
            if (holder && !mine && Find(holder)) return 0;
            holder = data.hWnd;
        } else if (mine || !Find(holder)) {
            holder = 0;
        }
        return 1;
    }
    default:
        return 1;
    }
}

std::vector<TMonitor> WaylandShell::Monitors() const
{
    // The compositor stacks the panels and keeps the work area to itself: each output's whole
    // rectangle is what the program can know of it.
    const QScreen* primary = QGuiApplication::primaryScreen();
    QList<QScreen*> screens = QGuiApplication::screens();
    std::stable_partition(screens.begin(), screens.end(),
                          [primary](const QScreen* s) { return s == primary; });
    std::vector<TMonitor> monitors;
    for (const QScreen* screen : screens) {
        const TRect bounds = TRect::FromQRect(screen->geometry());
        monitors.push_back({screen->name(), bounds, bounds, screen == primary});
    }
    if (monitors.empty()) {
        const TRect all = TRect::FromQRect(WorkArea());
        monitors.push_back({QString(), all, all, true});
    }
    return monitors;
}

QRect WaylandShell::WorkArea() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

void WaylandShell::SetZOrder(quintptr hWnd, TInsertAfter order)
{
    Bar* bar = Find(hWnd);
    if (!bar || order == TInsertAfter::Top) return;
    bar->layer = order == TInsertAfter::TopMost ? LayerTop : LayerBottom;
    if (bar->surface) bar->surface->SetLayer(LayerOf(*bar));
}

void WaylandShell::ShowTaskButton(quintptr, bool)
{
    // A layer surface is in no task bar; a floating bar is one too.
}

void WaylandShell::Flush()
{
    wl_display_flush(m_display);
}

} // namespace platform::wayland
