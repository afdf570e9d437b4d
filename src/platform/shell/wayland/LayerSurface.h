#pragma once

#include "platform/shell/wayland/LayerPlacement.h"
// Generated at build time from the protocol file beside this one.
#include <qwayland-wlr-layer-shell-unstable-v1.h>

#include <optional>

struct wl_surface;

namespace platform::wayland
{

class LayerShell;

// One window's layer surface: the role given to its wl_surface before the toolkit shows it, and
// the placement and layer it is given afterwards. Every change is committed at once.
class LayerSurface final : public QtWayland::zwlr_layer_surface_v1
{
public:
    // keyboard: the protocol's keyboard_interactivity value.
    LayerSurface(LayerShell& shell, ::wl_surface* surface, quint32 layer, quint32 keyboard);
    ~LayerSurface() override;
    LayerSurface(const LayerSurface&) = delete;
    LayerSurface& operator=(const LayerSurface&) = delete;

    // Writes only what changed; commits when anything did.
    void Place(const LayerPlacement& placement);
    void SetLayer(quint32 layer);
    bool Configured() const { return m_configured; }
    bool Closed() const { return m_closed; }
    ::wl_surface* Surface() const { return m_surface; }

protected:
    void zwlr_layer_surface_v1_configure(uint32_t serial, uint32_t width, uint32_t height) override;
    void zwlr_layer_surface_v1_closed() override;

private:
    void Commit();

    ::wl_surface* m_surface;
    quint32 m_layer;
    std::optional<LayerPlacement> m_placed;
    bool m_configured = false;
    bool m_closed = false;
};

} // namespace platform::wayland
