#pragma once

// Generated at build time from the protocol file beside this one.
#include <qwayland-wlr-layer-shell-unstable-v1.h>

#include <QtWaylandClient/QWaylandClientExtensionTemplate>

namespace platform::wayland
{

// The compositor's zwlr_layer_shell_v1, bound through the toolkit's registry. Active once the
// compositor announced it; a compositor without it (GNOME, Weston) leaves it inactive.
class LayerShell final : public QWaylandClientExtensionTemplate<LayerShell>,
                         public QtWayland::zwlr_layer_shell_v1
{
public:
    LayerShell();
    ~LayerShell() override;
};

} // namespace platform::wayland
