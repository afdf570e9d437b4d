#pragma once

#include "platform/shell/Shell.h"

namespace platform
{

// The X11 shell when the Qt platform is xcb and an EWMH window manager runs (or WAVEDECK_SHELL=x11
// asks for it), else the simulated shell; why as createShell gives it.
std::unique_ptr<Shell> createX11Shell(QString* why);

} // namespace platform
