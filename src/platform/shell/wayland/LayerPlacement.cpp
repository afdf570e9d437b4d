#include "platform/shell/wayland/LayerPlacement.h"

#include "platform/shell/ShellTypes.h"

#include <algorithm>

namespace platform::wayland
{

LayerPlacement placeLayer(LayerRole role, quint32 edge, int reserve, const QRect& window,
                          const QRect& screen)
{
    using namespace platform::appbarmsg;
    LayerPlacement p;
    p.size = window.size().expandedTo(QSize(1, 1));
    if (role == LayerRole::Floating || role == LayerRole::Popup || edge > ABE_BOTTOM) {
        // Placed from the output's top left corner, not pushed aside by other panels' zones.
        p.anchor = AnchorTop | AnchorLeft;
        p.margins = QMargins(window.x() - screen.x(), window.y() - screen.y(), 0, 0);
        p.exclusiveZone = -1;
        return p;
    }
    int margin = 0;
    switch (edge) {
    case ABE_TOP:
        p.anchor = AnchorTop | AnchorLeft | AnchorRight;
        margin = window.top() - screen.top();
        p.margins.setTop(margin);
        break;
    case ABE_BOTTOM:
        p.anchor = AnchorBottom | AnchorLeft | AnchorRight;
        margin = (screen.y() + screen.height()) - (window.y() + window.height());
        p.margins.setBottom(margin);
        break;
    case ABE_LEFT:
        p.anchor = AnchorLeft | AnchorTop | AnchorBottom;
        margin = window.left() - screen.left();
        p.margins.setLeft(margin);
        break;
    default: // ABE_RIGHT
        p.anchor = AnchorRight | AnchorTop | AnchorBottom;
        margin = (screen.x() + screen.width()) - (window.x() + window.width());
        p.margins.setRight(margin);
        break;
    }
    // The compositor reserves zone + margin from the edge; zero zone would mean "move me out of
    // the other panels' strips", which a bar that reserves nothing still wants.
    p.exclusiveZone = std::max(0, reserve - margin);
    if (reserve <= 0) p.exclusiveZone = 0;
    return p;
}

} // namespace platform::wayland
