#pragma once

#include "platform/shell/Shell.h"

namespace platform
{

// The layer-shell bar when the Qt platform is wayland and the compositor offers
// zwlr_layer_shell_v1; otherwise nullptr, and why says what is missing. why, when there is a
// shell, receives the line naming it.
std::unique_ptr<Shell> createWaylandShell(QString* why);

// What the toolkit must be told before it starts for a layer-shell bar: the windows it marks keep
// their own wl_surface roles, and top-level windows keep the places the program gives them.
void prepareWaylandEnvironment();

} // namespace platform
