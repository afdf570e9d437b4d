#include "platform/shell/wayland/LayerShell.h"

namespace platform::wayland
{

LayerShell::LayerShell() : QWaylandClientExtensionTemplate<LayerShell>(4)
{
    // Binds now from the globals already announced, rather than on the next turn of the loop.
    initialize();
}

LayerShell::~LayerShell()
{
    if (isInitialized() && QtWayland::zwlr_layer_shell_v1::version() >= 3) destroy();
}

} // namespace platform::wayland
