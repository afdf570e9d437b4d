#pragma once

#include "appbar/AppBarTypes.h"

#include <QSize>

namespace platform
{
class SystemMetrics;
}

// The application bar's geometry rules as pure functions: hit testing, the edge proposed for a
// pointer position, docked and hidden rectangles, sizing steps, tracking limits and the frames
// of the slide. The bar supplies its state; nothing here touches a window.
namespace appbar
{

// The window's non-client insets: frame on each side, plus the caption in Top.
struct TFrameExtent {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Caption = 0; // height of the caption bar, 0 without WS_CAPTION
    int Frame = 0;   // thickness of the frame on every side

    constexpr int Width() const { return Left + Right; }
    constexpr int Height() const { return Top + Bottom; }
};

// AdjustWindowRectEx for the styles the bar draws itself: WS_THICKFRAME gives a sizing frame of
// SM_CXFRAME/SM_CYFRAME, otherwise WS_BORDER a one-pixel border; WS_CAPTION adds SM_CYCAPTION.
TFrameExtent FrameExtent(quint32 style, const platform::SystemMetrics& metrics);

// The client rectangle of a window rectangle.
TRect ClientRectOf(const TRect& window, const TFrameExtent& frame);

// The caption bar and its close box (empty rectangles when the style has no caption or no
// system menu), in the coordinates of window.
TRect CaptionRect(const TRect& window, const TFrameExtent& frame);
TRect CloseBoxRect(const TRect& window, const TFrameExtent& frame, quint32 style);

// The window system's ordinary answer to WM_NCHITTEST for the frame and caption the bar draws:
// corners and borders of a sizing frame, HTBORDER on a thin border, HTCLOSE, HTCAPTION,
// HTCLIENT, HTNOWHERE outside the window.
int FrameHitTest(const TRect& window, quint32 style, const platform::SystemMetrics& metrics,
                 QPoint p);

// Whether a hit code names a sizing border or corner (HTLEFT .. HTBOTTOMRIGHT).
constexpr bool IsSizingCode(int code)
{
    return code >= HTLEFT && code <= HTBOTTOMRIGHT;
}

// The bar's hit test from the ordinary answer: the client area acts as caption while the primary
// button is down, and the sizing codes follow the sizing steps and the docked edge.
// clientOnScreen is the client rectangle in screen coordinates.
int BarHitTest(int code, bool primaryDown, TAppBarEdge effectiveEdge, int horzSizeInc,
               int vertSizeInc, const TRect& clientOnScreen, QPoint p);

// The edge proposed for the pointer at p: floating inside workArea (SPI_GETWORKAREA) shrunk by a
// scroll-bar width, else the screen triangle (split along its diagonals) that p lies in.
TAppBarEdge EdgeAtPoint(TAppBarFlags allowed, QPoint p, TAppBarEdge currentEdge,
                        const QRect& workArea, const platform::SystemMetrics& metrics);
// The same on one monitor of several: workArea is that monitor's, and the triangles are those of
// monitor (its rectangle on the screen) instead of the screen's.
TAppBarEdge EdgeAtPoint(TAppBarFlags allowed, QPoint p, TAppBarEdge currentEdge,
                        const QRect& workArea, const TRect& monitor,
                        const platform::SystemMetrics& metrics);
// As EdgeAtPoint, except that Ctrl held keeps the bar floating when floating is allowed.
TAppBarEdge EdgeAtCursor(bool ctrlDown, TAppBarFlags flags, QPoint p, TAppBarEdge currentEdge,
                         const QRect& workArea, const platform::SystemMetrics& metrics);
TAppBarEdge EdgeAtCursor(bool ctrlDown, TAppBarFlags flags, QPoint p, TAppBarEdge currentEdge,
                         const QRect& workArea, const TRect& monitor,
                         const platform::SystemMetrics& metrics);

// Cuts the bar's thickness from r on the side that touches edge; dockSizes holds the
// thicknesses for left, top, right and bottom in its four fields. Float and unknown leave r.
TRect DockedStrip(TAppBarEdge edge, const TRect& r, const TRect& dockSizes);

// The floating rectangle hung from the pointer when a docked bar is torn off its edge: the size
// of floatBounds, centred horizontally on p, its top edge at p.
TRect TearOffRect(const TRect& floatBounds, QPoint p);

// The auto-hide bar's rectangle at edge, revealed or hidden, keeping r's size. borderX and
// borderY are the strips (2 x SM_CXBORDER, 2 x SM_CYBORDER) that a hidden bar leaves on screen.
TRect AutoHideRect(TAppBarEdge edge, bool revealed, const TRect& r, int borderX, int borderY,
                   int screenWidth, int screenHeight);
// The same at an edge of monitor, the bar's monitor on a screen of several.
TRect AutoHideRect(TAppBarEdge edge, bool revealed, const TRect& r, int borderX, int borderY,
                   const TRect& monitor);

// The borders that a WM_SIZING side (WMSZ_LEFT .. WMSZ_BOTTOMRIGHT) drags; none for another value.
struct TSizingBorders {
    bool Left = false;
    bool Right = false;
    bool Top = false;
    bool Bottom = false;
};
TSizingBorders SizingBorders(int side);

// WM_SIZING: moves the dragged border(s) of r so that the client size becomes a multiple of the
// step, halves rounding up; frameWidth/frameHeight are the frame's total extent. A step of 0
// leaves that direction as proposed.
TRect SizedRect(int side, const TRect& r, int frameWidth, int frameHeight, int horzSizeInc,
                int vertSizeInc);

// WM_GETMINMAXINFO: the tracking limits.
struct TTrackLimits {
    QSize MinTrackSize;
    QSize MaxTrackSize;
    constexpr bool operator==(const TTrackLimits&) const = default;
};
TTrackLimits TrackingLimits(TAppBarEdge effectiveEdge, int minWidth, int minHeight, int maxWidth,
                            int maxHeight, int screenWidth, int screenHeight);
// The size the window system lets a window take under limits; the minimum wins over the maximum.
QSize ClampToLimits(QSize size, const TTrackLimits& limits);

// The slide: 400 ms from rectangle from to rectangle to, a frame about every 15 ms.
constexpr int SlideDurationMs = 400;
constexpr int SlideFrameMs = 15;
// The window's rectangle elapsedMs into the slide (integer arithmetic, truncating toward zero).
TRect SlideFrame(const TRect& from, const TRect& to, qint64 elapsedMs);

} // namespace appbar
