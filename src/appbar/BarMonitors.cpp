/*
 * Picks one monitor from the shell's list, either by stored name or by position. MonitorUnder
 * reduces a window to its centre point and hands it to MonitorAt, which compares squared
 * distances. Results are copies, so they outlive the list passed in.
 */
#include "appbar/BarMonitors.h"

#include <algorithm>
#include <limits>

namespace appbar
{

namespace
{

// The squared distance from p to the nearest pixel of r.
qint64 distance2(const TRect& r, QPoint p)
{
    // Right and Bottom lie just outside the rectangle, hence the + 1: with Left 0 and Right 1920,
    // x = 1919 gives 0, x = 1920 gives 1 and x = -1 gives 1.
    const qint64 dx = p.x() < r.Left ? r.Left - p.x() : p.x() >= r.Right ? p.x() - r.Right + 1 : 0;
    const qint64 dy = p.y() < r.Top ? r.Top - p.y() : p.y() >= r.Bottom ? p.y() - r.Bottom + 1 : 0;
    return dx * dx + dy * dy;
}

} // namespace

TMonitor MonitorNamed(const std::vector<TMonitor>& monitors, const QString& name)
{
    if (monitors.empty()) return {};
    if (!name.isEmpty()) {
        const auto named = std::find_if(monitors.begin(), monitors.end(),
                                        [&name](const TMonitor& m) { return m.Name == name; });
        if (named != monitors.end()) return *named;
    }
    const auto primary =
        std::find_if(monitors.begin(), monitors.end(), [](const TMonitor& m) { return m.Primary; });
    // A list in which no monitor is flagged primary still answers its first entry.
    return primary != monitors.end() ? *primary : monitors.front();
}

TMonitor MonitorAt(const std::vector<TMonitor>& monitors, QPoint p)
{
    if (monitors.empty()) return {};
    // The first of equals: the primary one wins a tie.
    qint64 best = std::numeric_limits<qint64>::max();
    const TMonitor* nearest = &monitors.front();
    for (const TMonitor& m : monitors) {
        const qint64 d = distance2(m.Bounds, p);
        if (d < best) {
            best = d;
            nearest = &m;
        }
    }
    return *nearest;
}

TMonitor MonitorUnder(const std::vector<TMonitor>& monitors, const TRect& window)
{
    return MonitorAt(monitors,
                     QPoint(window.Left + window.Width() / 2, window.Top + window.Height() / 2));
}

} // namespace appbar
