#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QtGlobal>

namespace platform::wayland
{

// What a bar or pop-up is to the compositor's layer shell.
enum class LayerRole {
    Docked,   // against an edge, reserving its thickness
    AutoHide, // against an edge, reserving only the sliver it leaves showing when hidden
    Floating, // placed where the program puts it, reserving nothing
    Popup,    // a menu or hint above everything, placed where the toolkit puts it
};

// The layers, numbered as the protocol numbers them.
constexpr quint32 LayerBottom = 1;
constexpr quint32 LayerTop = 2;
constexpr quint32 LayerOverlay = 3;

// The anchor bits, numbered as the protocol numbers them.
constexpr quint32 AnchorTop = 1;
constexpr quint32 AnchorBottom = 2;
constexpr quint32 AnchorLeft = 4;
constexpr quint32 AnchorRight = 8;

// The state one layer surface is given.
struct LayerPlacement {
    quint32 anchor = 0;
    QMargins margins; // from the anchored edges
    QSize size;
    int exclusiveZone = 0;

    bool operator==(const LayerPlacement&) const = default;
};

// The layer-surface state that shows window (the geometry the program gave it, in screen
// coordinates) on screen: edge is the shell's edge number (ABE_LEFT..ABE_BOTTOM) for a docked or
// auto-hide bar, reserve the strip it keeps other windows out of (its thickness when docked, the
// visible sliver when auto-hide). A bar slid partly off screen has a negative margin; its zone,
// measured from its own outer edge, grows by as much so the reserved strip stays the same.
LayerPlacement placeLayer(LayerRole role, quint32 edge, int reserve, const QRect& window,
                          const QRect& screen);

} // namespace platform::wayland
