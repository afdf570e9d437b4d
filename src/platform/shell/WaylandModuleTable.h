#pragma once

#include "platform/core/ModuleLoader.h"
#include "platform/shell/Shell.h"

#include <QString>
#include <QtGlobal>
#include <memory>

class QWidget;

namespace platform
{

// How a shell hands a notification to a bar: the program's postShellCallback. A module's own
// copy would register an event type of its own, which the bar would not know.
using ShellPoster = void (*)(QWidget* bar, quintptr wParam, qintptr lParam);

// The Wayland module (wavedeck-wayland.so): the layer-shell bar, which needs Qt's Wayland client
// and libwayland-client, loaded only on Qt's Wayland platform. Its entry point returns this table.
struct WaylandModuleTable {
    // Raised on every change of the table or of what its functions take and return.
    static constexpr std::uint32_t Version = 1;
    static constexpr char Kind[] = "wayland-shell";
    static constexpr char FileName[] = "wavedeck-wayland.so";

    ModuleHeader header;
    // The layer-shell bar where the compositor offers it, else null; *why as createShell's.
    std::unique_ptr<Shell> (*createShell)(QString* why, ShellPoster post);
};

} // namespace platform
