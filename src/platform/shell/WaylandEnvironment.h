#pragma once

namespace platform
{

// Qt's Wayland platform gives every window an xdg-shell role unless this is set before it starts;
// a layer-shell bar needs its own roles.
inline constexpr char WaylandBypassVariable[] = "QT_WAYLAND_USE_BYPASSWINDOWMANAGERHINT";

// What the toolkit must be told before it starts for a layer-shell bar: the windows it marks keep
// their own wl_surface roles, and top-level windows keep the places the program gives them.
void prepareWaylandEnvironment();

} // namespace platform
