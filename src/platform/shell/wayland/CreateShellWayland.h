#pragma once

#include "platform/shell/Shell.h"
#include "platform/shell/WaylandModuleTable.h"

namespace platform
{

// The layer-shell bar when the Qt platform is wayland and the compositor offers
// zwlr_layer_shell_v1; otherwise nullptr, and why says what is missing. why, when there is a
// shell, receives the line naming it. The bar's notifications go through post.
std::unique_ptr<Shell> createWaylandShell(QString* why, ShellPoster post);

} // namespace platform
