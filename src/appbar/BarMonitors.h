#pragma once

#include "platform/shell/ShellTypes.h"

#include <QPoint>
#include <QString>
#include <vector>

// Which of the screen's monitors the bar docks on. Every function takes the monitors as the
// shell lists them, the primary one first, and answers one of them; an empty list answers a
// monitor with no name and no size.
namespace appbar
{

// The monitor named name; the primary one when no monitor has that name (it was unplugged, or
// the name is empty, as in a store that never held one).
TMonitor MonitorNamed(const std::vector<TMonitor>& monitors, const QString& name);

// The monitor that holds p; else the one nearest to it, as a point in a gap between monitors of
// different sizes belongs to none.
TMonitor MonitorAt(const std::vector<TMonitor>& monitors, QPoint p);

// The monitor a window stands on: the one that holds its centre (or is nearest to it).
TMonitor MonitorUnder(const std::vector<TMonitor>& monitors, const TRect& window);

} // namespace appbar
