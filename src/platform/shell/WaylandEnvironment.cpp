#include "platform/shell/WaylandEnvironment.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform
{

namespace
{

constexpr char FixedPositionsVariable[] = "QT_WAYLAND_DISABLE_FIXED_POSITIONS";

} // namespace

void prepareWaylandEnvironment()
{
    // Both only matter on Qt's Wayland platform. Without the first the toolkit gives every window
    // an xdg-shell role; without the second it reports every top-level window at the screen's
    // corner, so a bar at the bottom edge would be told it is at the top.
    if (!qEnvironmentVariableIsSet(WaylandBypassVariable)) qputenv(WaylandBypassVariable, "1");
    if (!qEnvironmentVariableIsSet(FixedPositionsVariable)) qputenv(FixedPositionsVariable, "1");
}

} // namespace platform
