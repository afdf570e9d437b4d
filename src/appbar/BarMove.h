#pragma once

#include "appbar/AppBarTypes.h"
#include "appbar/BarGeometry.h"

#include <QPoint>
#include <QRect>

// The bar's own move loop as pure functions: what the pointer's travel makes of the window's
// rectangle while the user sizes the bar, and what the end of a move records.
namespace appbar
{

// The WM_SIZING side (WMSZ_LEFT .. WMSZ_BOTTOMRIGHT) of a sizing hit code (HTLEFT ..
// HTBOTTOMRIGHT).
constexpr int SizingSide(int hitCode)
{
    return hitCode - HTLEFT + WMSZ_LEFT;
}

// r with the border or borders that side drags moved by the pointer's travel.
TRect DraggedRect(int side, const TRect& r, QPoint travel);

// r held within the tracking limits, the border opposite each dragged one kept in place (the
// right and bottom ones when side drags neither of their pair).
TRect HeldToLimits(int side, const TRect& r, const TTrackLimits& limits);

// The end of a move at the edge the bar already had: dockSizes (left, top, right, bottom) with
// that edge's thickness taken from the window, its width at the sides and its height at the top
// and bottom. Other edges leave dockSizes.
TRect DockSizesAfterMove(TAppBarEdge edge, const TRect& dockSizes, const TRect& window);

// The end of a move that drops a docked bar as floating: its floating rectangle keeps the
// window's corner and, while the window still spans the work area's width or height, the size of
// floatBounds, so that a full strip never becomes the floating rectangle.
TRect TornOffFloatBounds(const TRect& window, const TRect& floatBounds, const QRect& workArea);

} // namespace appbar
