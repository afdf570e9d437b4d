/*
 * Rectangle arithmetic for sizing and for the end of a move. DraggedRect and HeldToLimits both ask
 * SizingBorders which borders side drags, so they agree on which ones may move.
 */
#include "appbar/BarMove.h"

namespace appbar
{

TRect DraggedRect(int side, const TRect& r, QPoint travel)
{
    const TSizingBorders b = SizingBorders(side);
    TRect s = r;
    if (b.Left) s.Left += travel.x();
    if (b.Right) s.Right += travel.x();
    if (b.Top) s.Top += travel.y();
    if (b.Bottom) s.Bottom += travel.y();
    return s;
}

TRect HeldToLimits(int side, const TRect& r, const TTrackLimits& limits)
{
    const TSizingBorders b = SizingBorders(side);
    const QSize size = ClampToLimits(QSize(r.Width(), r.Height()), limits);
    TRect s = r;
    // The dragged border gives way: dragging the left one of 100..300 with a minimum width of 250
    // puts Left at 300 - 250 = 50.
    if (b.Left)
        s.Left = s.Right - size.width();
    else
        s.Right = s.Left + size.width();
    if (b.Top)
        s.Top = s.Bottom - size.height();
    else
        s.Bottom = s.Top + size.height();
    return s;
}

TRect DockSizesAfterMove(TAppBarEdge edge, const TRect& dockSizes, const TRect& window)
{
    // Only docked edges may go on, as the edge's ordinal indexes the four-entry table below.
    if (!IsDocked(edge)) return dockSizes;
    // The thicknesses stand in the order of the edges' ordinals: left, top, right, bottom.
    constexpr int TRect::*kThickness[4] = {&TRect::Left, &TRect::Top, &TRect::Right,
                                           &TRect::Bottom};
    const bool side = edge == TAppBarEdge::abeLeft || edge == TAppBarEdge::abeRight;
    TRect sizes = dockSizes;
    sizes.*kThickness[int(edge)] = side ? window.Width() : window.Height();
    return sizes;
}

TRect TornOffFloatBounds(const TRect& window, const TRect& floatBounds, const QRect& workArea)
{
    int w = window.Width();
    int h = window.Height();
    // One spanning side replaces both sizes: a 1920 x 32 strip on a 1920 x 1040 work area takes
    // the whole size of floatBounds.
    if (w >= workArea.width() || h >= workArea.height()) {
        w = floatBounds.Width();
        h = floatBounds.Height();
    }
    return {window.Left, window.Top, window.Left + w, window.Top + h};
}

} // namespace appbar
