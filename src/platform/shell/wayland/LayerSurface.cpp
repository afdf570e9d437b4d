/*
 * Gives a wl_surface its layer role and keeps its placement and layer up to date. Place and
 * SetLayer compare against the last values sent, so repeated calls with the same state cost no
 * protocol traffic. The configure and closed events only set flags that the owner can read.
 */
#include "platform/shell/wayland/LayerSurface.h"

#include "platform/shell/wayland/LayerShell.h"

#include <wayland-client.h>

namespace platform::wayland
{

LayerSurface::LayerSurface(LayerShell& shell, ::wl_surface* surface, quint32 layer,
                           quint32 keyboard)
    : m_surface(surface), m_layer(layer)
{
    // The null output leaves the choice of screen to the compositor.
    init(shell.get_layer_surface(surface, nullptr, layer, QStringLiteral("wavedeck")));
    // on_demand came with version 4; before it a bar that took the keyboard would take every key.
    if (keyboard == keyboard_interactivity_on_demand && version() < 4)
        keyboard = keyboard_interactivity_none;
    // Not committed here; the value stays pending until the next commit, such as the one in the
    // first Place.
    set_keyboard_interactivity(keyboard);
}

LayerSurface::~LayerSurface()
{
    if (isInitialized()) destroy();
}

void LayerSurface::Place(const LayerPlacement& p)
{
    // Before the first call m_placed is empty, so all four values are sent. Later, a zone going
    // from 30 to 40 alone sends one set_exclusive_zone and one commit.
    bool changed = false;
    if (!m_placed || m_placed->anchor != p.anchor) {
        set_anchor(p.anchor);
        changed = true;
    }
    if (!m_placed || m_placed->size != p.size) {
        set_size(uint32_t(p.size.width()), uint32_t(p.size.height()));
        changed = true;
    }
    if (!m_placed || m_placed->margins != p.margins) {
        set_margin(p.margins.top(), p.margins.right(), p.margins.bottom(), p.margins.left());
        changed = true;
    }
    if (!m_placed || m_placed->exclusiveZone != p.exclusiveZone) {
        set_exclusive_zone(p.exclusiveZone);
        changed = true;
    }
    m_placed = p;
    // The requests above are pending state, so a single commit applies them together and no
    // half-updated placement shows.
    if (changed) Commit();
}

void LayerSurface::SetLayer(quint32 layer)
{
    // Changing the layer of an existing surface needs version 2; below that m_layer keeps the
    // layer given at creation.
    if (layer == m_layer || version() < 2) return;
    m_layer = layer;
    set_layer(layer);
    Commit();
}

void LayerSurface::zwlr_layer_surface_v1_configure(uint32_t serial, uint32_t, uint32_t)
{
    // The program sizes its windows itself; the size asked for is the one it set.
    ack_configure(serial);
    m_configured = true;
}

void LayerSurface::zwlr_layer_surface_v1_closed()
{
    m_closed = true;
}

void LayerSurface::Commit()
{
    wl_surface_commit(m_surface);
}

} // namespace platform::wayland
