/*
 * Keeps an application-bar desktop in memory: registered bars with their strips, auto-hide
 * holders, panels and monitors. Messages enter through AppBarMessage, which logs them around
 * Handle. Positions are computed by the edge rules from the strips StripsBefore and StripsAcross
 * collect, and Reserve stores the outcome. Work areas are not stored but derived from the current
 * strips on each call. Changes to strips, panels or monitors reach the bars as posted events
 * through NotifyOthers. A bar must send ABM_NEW before ABM_SETPOS can reserve anything for it.
 */
#include "platform/shell/SimulatedShell.h"

#include "platform/shell/EdgeRule.h"
#include "platform/shell/ShellCallbackEvent.h"

#include <algorithm>

namespace platform
{

using namespace appbarmsg;

namespace
{

bool isSide(quint32 edge)
{
    return edge <= ABE_BOTTOM;
}

} // namespace

SimulatedShell::SimulatedShell(const QRect& screen)
    : m_screen(screen), m_monitors{{QStringLiteral("screen"), screen}}
{
}

quintptr SimulatedShell::AppBarMessage(quint32 msg, TAppBarData& data)
{
    // The incoming rectangle is copied first, because Handle may overwrite data.rc.
    Call call{msg, data.hWnd, data.uEdge, data.rc, data.lParam, {}, 0};
    call.result = Handle(msg, data);
    call.rcOut = data.rc;
    m_log.append(call);
    return call.result;
}

quintptr SimulatedShell::Handle(quint32 msg, TAppBarData& data)
{
    const quintptr hWnd = data.hWnd;
    switch (msg) {
    case ABM_NEW:
        if (IsRegistered(hWnd)) return 0;
        // Numbers start at 1 and are not reused, so a bar that is removed and registered again
        // goes behind the others.
        m_bars[hWnd].order = ++m_registrations;
        return 1;
    case ABM_REMOVE: {
        for (auto it = m_autoHide.begin(); it != m_autoHide.end();)
            it = it->second == hWnd ? m_autoHide.erase(it) : std::next(it);
        const auto bar = m_bars.find(hWnd);
        if (bar == m_bars.end()) return 1;
        // Read before the erase, which invalidates bar. Others are notified only if space was
        // actually freed.
        const bool held = !bar->second.strip.IsEmpty();
        m_bars.erase(bar);
        if (held) NotifyOthers(hWnd, ABN_POSCHANGED, 0);
        return 1;
    }
    case ABM_QUERYPOS:
        if (isSide(data.uEdge)) {
            data.rc = PushedPast(data.uEdge, data.rc, StripsBefore(hWnd, data.uEdge));
            // The edge line is taken from the rectangle already pushed inwards, so crossing strips
            // are judged where the bar would really lie. Nothing is reserved by a query.
            data.rc = ClearOfSides(data.uEdge, data.rc, EdgeLine(data.uEdge, data.rc),
                                   StripsAcross(hWnd, data.uEdge));
        }
        return 1;
    case ABM_SETPOS: {
        // Stays empty for an invalid edge or an empty request, and Reserve then releases whatever
        // the bar held.
        TRect strip;
        if (isSide(data.uEdge) && !data.rc.IsEmpty()) {
            // Another bar may have taken the place since the query: keep the thickness and move
            // the strip inwards past it.
            strip = PlacedStrip(data.uEdge, data.rc, StripsBefore(hWnd, data.uEdge));
            strip = ClearOfSides(data.uEdge, strip, strip, StripsAcross(hWnd, data.uEdge));
            data.rc = strip;
        }
        // An unregistered handle still gets its rectangle adjusted. The check must precede
        // Reserve, whose map access would otherwise create a bar.
        if (!IsRegistered(hWnd)) return 0;
        Reserve(hWnd, data.uEdge, strip);
        return 1;
    }
    case ABM_GETAUTOHIDEBAR:
        return AutoHideBar(data.uEdge);
    case ABM_SETAUTOHIDEBAR: {
        if (!isSide(data.uEdge)) return 0;
        const quintptr holder = AutoHideBar(data.uEdge);
        if (data.lParam != 0) {
            // The current holder may register again; a different bar is refused until the edge is
            // released.
            if (holder != 0 && holder != hWnd) return 0;
            m_autoHide[data.uEdge] = hWnd;
            return 1;
        }
        if (holder != hWnd) return 0;
        m_autoHide.erase(data.uEdge);
        return 1;
    }
    case ABM_ACTIVATE:
    case ABM_WINDOWPOSCHANGED:
        return 1;
    default:
        return 0;
    }
}

std::vector<TRect> SimulatedShell::StripsBefore(quintptr self, quint32 edge) const
{
    const auto me = m_bars.find(self);
    // For an unregistered handle the limit lies above every number given out: after three
    // registrations it is 4, so all three bars count. The bar with order 2 sees only the one with
    // order 1.
    const quint64 before = me == m_bars.end() ? m_registrations + 1 : me->second.order;
    std::vector<TRect> strips;
    const auto panel = m_panels.find(edge);
    if (panel != m_panels.end()) strips.push_back(PanelStrip(edge, panel->second));
    for (const auto& [hWnd, bar] : m_bars)
        if (bar.order < before && bar.edge == edge && !bar.strip.IsEmpty())
            strips.push_back(bar.strip);
    return strips;
}

std::vector<std::vector<TRect>> SimulatedShell::StripsAcross(quintptr self, quint32 edge) const
{
    std::vector<std::vector<TRect>> strips;
    // Keeps the order of SidesAcross, which ClearOfSides relies on to match lists to sides.
    for (quint32 side : SidesAcross(edge))
        strips.push_back(StripsBefore(self, side));
    return strips;
}

void SimulatedShell::Reserve(quintptr hWnd, quint32 edge, const TRect& strip)
{
    Bar& bar = m_bars[hWnd];
    // Compared before the fields are overwritten. A different edge alone is no change while the
    // strip is empty, as nothing is reserved either way.
    const bool changed = bar.strip != strip || (!strip.IsEmpty() && bar.edge != edge);
    bar.edge = edge;
    bar.strip = strip;
    if (changed) NotifyOthers(hWnd, ABN_POSCHANGED, 0);
}

QRect SimulatedShell::WorkArea() const
{
    // front() needs at least one monitor: the constructor sets one and SetMonitors refuses an
    // empty list.
    return Monitors().front().WorkArea.ToQRect();
}

std::vector<TMonitor> SimulatedShell::Monitors() const
{
    std::vector<std::vector<TRect>> strips(ABE_BOTTOM + 1);
    for (const auto& [edge, panel] : m_panels)
        strips[edge].push_back(PanelStrip(edge, panel));
    // A bar that has not docked yet has edge 5, which would index past the four lists.
    for (const auto& [hWnd, bar] : m_bars)
        if (isSide(bar.edge) && !bar.strip.IsEmpty()) strips[bar.edge].push_back(bar.strip);
    std::vector<TMonitor> monitors;
    for (const Monitor& m : m_monitors) {
        const TRect bounds = TRect::FromQRect(m.bounds);
        // monitors.empty() is read before the element is added, so it is true for the first
        // monitor alone.
        monitors.push_back({m.name, bounds, MonitorWorkArea(bounds, strips), monitors.empty()});
    }
    return monitors;
}

void SimulatedShell::SetZOrder(quintptr hWnd, TInsertAfter order)
{
    if (IsRegistered(hWnd)) m_zOrder[hWnd] = order;
}

void SimulatedShell::ShowTaskButton(quintptr hWnd, bool show)
{
    if (IsRegistered(hWnd)) m_taskButton[hWnd] = show;
}

void SimulatedShell::SetFullScreenApp(bool open)
{
    Broadcast(ABN_FULLSCREENAPP, open ? 1 : 0);
}

void SimulatedShell::Broadcast(quint32 code, qintptr lParam)
{
    // Passing 0 as self leaves out no bar with a real handle.
    NotifyOthers(0, code, lParam);
}

void SimulatedShell::SetScreen(const QRect& screen)
{
    SetMonitors({{QStringLiteral("screen"), screen}});
}

void SimulatedShell::SetMonitors(const QList<Monitor>& monitors)
{
    if (monitors.isEmpty()) return;
    m_monitors = monitors;
    // A null QRect united with another gives the other, so the loop needs no special first step.
    // Monitors 1920 and 1280 wide side by side give 3200.
    QRect screen;
    for (const Monitor& m : monitors)
        screen |= m.bounds;
    m_screen = screen;
    NotifyOthers(0, ABN_POSCHANGED, 0);
}

void SimulatedShell::SetPanel(quint32 edge, int thickness, int from, int length)
{
    if (!isSide(edge)) return;
    const auto old = m_panels.find(edge);
    const std::optional<Panel> before =
        old == m_panels.end() ? std::nullopt : std::optional<Panel>(old->second);
    std::optional<Panel> after;
    // A negative length is stored as 0, the whole edge, so the two compare equal below.
    if (thickness > 0) after = Panel{thickness, from, std::max(length, 0)};
    if (after)
        m_panels[edge] = *after;
    else
        m_panels.erase(edge);
    if (before != after) NotifyOthers(0, ABN_POSCHANGED, 0);
}

TRect SimulatedShell::PanelStrip(quint32 edge, const Panel& panel) const
{
    // Computed from m_screen on each call, so a panel follows a change of screen size.
    TRect strip = EdgeStrip(edge, TRect::FromQRect(m_screen), panel.thickness);
    if (panel.length <= 0) return strip;
    if (edge == ABE_TOP || edge == ABE_BOTTOM) {
        // With the screen starting at 0, from 100 and length 400 cover columns 100 to 500.
        strip.Left = m_screen.left() + panel.from;
        strip.Right = strip.Left + panel.length;
    } else {
        strip.Top = m_screen.top() + panel.from;
        strip.Bottom = strip.Top + panel.length;
    }
    return strip;
}

void SimulatedShell::NotifyOthers(quintptr self, quint32 code, qintptr lParam)
{
    // Events are only queued here, so no bar's handler can change m_bars during the loop.
    for (const auto& [hWnd, bar] : m_bars)
        if (hWnd != self) postShellCallback(hWnd, code, lParam);
}

TRect SimulatedShell::Strip(quintptr hWnd) const
{
    const auto it = m_bars.find(hWnd);
    // An unknown bar and one that reserves nothing both give an empty rectangle.
    return it == m_bars.end() ? TRect{} : it->second.strip;
}

quintptr SimulatedShell::AutoHideBar(quint32 edge) const
{
    const auto it = m_autoHide.find(edge);
    return it == m_autoHide.end() ? 0 : it->second;
}

std::optional<TInsertAfter> SimulatedShell::ZOrder(quintptr hWnd) const
{
    const auto it = m_zOrder.find(hWnd);
    // nullopt means the shell was never told, as distinct from an explicit Top.
    if (it == m_zOrder.end()) return std::nullopt;
    return it->second;
}

std::optional<bool> SimulatedShell::TaskButtonShown(quintptr hWnd) const
{
    const auto it = m_taskButton.find(hWnd);
    if (it == m_taskButton.end()) return std::nullopt;
    return it->second;
}

} // namespace platform
