/*
 * Computes the rectangles, hit-test codes and docking edges that an application bar needs, from
 * values passed in and without keeping any state between calls. System sizes come through the
 * metrics object, and rectangles count Right and Bottom as the first pixel outside. A pointer
 * position goes through FrameHitTest to get a plain window answer, which BarHitTest can then
 * narrow to the borders that may size the bar. While the bar is dragged, EdgeAtCursor picks the
 * edge, and DockedStrip or TearOffRect gives a matching rectangle. SizedRect and ClampToLimits
 * constrain sizes, while AutoHideRect yields end positions between which SlideFrame can
 * interpolate.
 */
#include "appbar/BarGeometry.h"

#include "platform/shell/SystemMetrics.h"

#include <algorithm>
#include <cstdlib>

namespace appbar
{

using namespace platform::sm;

// A thick frame takes precedence over a thin border when the style has both bits. With a 4-pixel
// frame and an 18-pixel caption, Top becomes 22 while Frame stays 4.
TFrameExtent FrameExtent(quint32 style, const platform::SystemMetrics& metrics)
{
    TFrameExtent f;
    if (style & WS_THICKFRAME) {
        f.Left = f.Right = metrics.GetSystemMetrics(SM_CXFRAME);
        f.Top = f.Bottom = metrics.GetSystemMetrics(SM_CYFRAME);
    } else if (style & WS_BORDER) {
        f.Left = f.Right = metrics.GetSystemMetrics(SM_CXBORDER);
        f.Top = f.Bottom = metrics.GetSystemMetrics(SM_CYBORDER);
    }
    // Taken from Left, which never includes the caption, so it is the bare border thickness.
    f.Frame = f.Left;
    // WS_CAPTION is two bits, one of them WS_BORDER. Testing for non-zero would give a caption to
    // a window that merely has a border.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        f.Caption = metrics.GetSystemMetrics(SM_CYCAPTION);
        f.Top += f.Caption;
    }
    return f;
}

TRect ClientRectOf(const TRect& window, const TFrameExtent& frame)
{
    return {window.Left + frame.Left, window.Top + frame.Top, window.Right - frame.Right,
            window.Bottom - frame.Bottom};
}

TRect CaptionRect(const TRect& window, const TFrameExtent& frame)
{
    if (frame.Caption == 0) return {};
    // frame.Top already includes the caption, so taking it off again leaves the border above it.
    // For a window at 100 with Top 22 and Caption 18, the caption runs from 104 to 122.
    const int top = window.Top + frame.Top - frame.Caption;
    return {window.Left + frame.Left, top, window.Right - frame.Right, top + frame.Caption};
}

TRect CloseBoxRect(const TRect& window, const TFrameExtent& frame, quint32 style)
{
    if (!(style & WS_SYSMENU) || frame.Caption == 0) return {};
    // The classic close box: 16 x 14, two pixels in from the caption's right and top.
    const TRect caption = CaptionRect(window, frame);
    // A low caption shrinks the box to keep two pixels free above and below: a 16-pixel caption
    // gives a height of 12.
    const int height = std::min(14, frame.Caption - 4);
    return {caption.Right - 2 - 16, caption.Top + 2, caption.Right - 2, caption.Top + 2 + height};
}

int FrameHitTest(const TRect& window, quint32 style, const platform::SystemMetrics& metrics,
                 QPoint p)
{
    if (!window.Contains(p)) return HTNOWHERE;
    const TFrameExtent frame = FrameExtent(style, metrics);
    // Only the border is taken off here. The caption stays inside inner, so its pixels get past
    // the border test and reach the caption tests below.
    const TRect inner = window.Inflated(-frame.Frame, -(frame.Top - frame.Caption));
    if (!inner.Contains(p)) {
        if (!(style & WS_THICKFRAME)) return HTBORDER;
        // The corners reach a caption's height further along each border, as classic frames do.
        const int grip = frame.Frame + metrics.GetSystemMetrics(SM_CYCAPTION);
        // With a 4-pixel frame and an 18-pixel caption, grip is 22: a point on the left border 10
        // pixels below the top answers HTTOPLEFT, one 30 pixels below answers HTLEFT.
        const bool left = p.x() < window.Left + grip;
        const bool right = p.x() >= window.Right - grip;
        const bool top = p.y() < window.Top + grip;
        const bool bottom = p.y() >= window.Bottom - grip;
        if (p.x() < inner.Left) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
        if (p.x() >= inner.Right) return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
        if (p.y() < inner.Top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    }
    // The close box lies within the caption, so it has to be tested first or it would answer
    // HTCAPTION.
    if (CloseBoxRect(window, frame, style).Contains(p)) return HTCLOSE;
    if (CaptionRect(window, frame).Contains(p)) return HTCAPTION;
    return HTCLIENT;
}

namespace
{

// Reduces a sizing code to the directions that may change. A corner keeps its sizable half:
// HTTOPLEFT becomes HTLEFT when only the width is free, HTTOP when only the height is. Past the
// first two tests exactly one of horz and vert is true, which is why a false horz means vertical
// in the corner cases.
int floatingSizingCode(int code, bool horz, bool vert)
{
    if (horz && vert) return code;
    if (!horz && !vert) return HTBORDER;
    switch (code) {
    case HTLEFT:
    case HTRIGHT:
        return horz ? code : HTBORDER;
    case HTTOP:
    case HTBOTTOM:
        return vert ? code : HTBORDER;
    case HTTOPLEFT:
        return horz ? HTLEFT : HTTOP;
    case HTTOPRIGHT:
        return horz ? HTRIGHT : HTTOP;
    case HTBOTTOMLEFT:
        return horz ? HTLEFT : HTBOTTOM;
    default: // HTBOTTOMRIGHT
        return horz ? HTRIGHT : HTBOTTOM;
    }
}

// Decides from the pointer's position relative to the client area, not from the hit-test code.
// Grabbing the lower right corner of a left-docked bar therefore still answers HTRIGHT and sizes
// the width alone.
int dockedSizingCode(TAppBarEdge edge, bool horz, bool vert, const TRect& client, QPoint p)
{
    const bool sideEdge = edge == TAppBarEdge::abeLeft || edge == TAppBarEdge::abeRight;
    if ((sideEdge && !horz) || (!sideEdge && !vert)) return HTBORDER;
    // Only the border facing the screen's interior sizes a docked bar.
    switch (edge) {
    case TAppBarEdge::abeLeft:
        return p.x() > client.Right ? HTRIGHT : HTBORDER;
    case TAppBarEdge::abeTop:
        return p.y() > client.Bottom ? HTBOTTOM : HTBORDER;
    case TAppBarEdge::abeRight:
        return p.x() < client.Left ? HTLEFT : HTBORDER;
    default: // abeBottom
        return p.y() < client.Top ? HTTOP : HTBORDER;
    }
}

} // namespace

// A size increment of 0 means that the dimension is fixed. Codes that do not size pass through
// unchanged, and so does every sizing code while the edge is unknown.
int BarHitTest(int code, bool primaryDown, TAppBarEdge effectiveEdge, int horzSizeInc,
               int vertSizeInc, const TRect& clientOnScreen, QPoint p)
{
    // Answering as the caption lets the window be dragged by its client area while the primary
    // button is down.
    if (code == HTCLIENT && primaryDown) return HTCAPTION;
    if (!IsSizingCode(code)) return code;
    switch (effectiveEdge) {
    case TAppBarEdge::abeFloat:
        return floatingSizingCode(code, horzSizeInc != 0, vertSizeInc != 0);
    case TAppBarEdge::abeUnknown:
        return code;
    default:
        return dockedSizingCode(effectiveEdge, horzSizeInc != 0, vertSizeInc != 0, clientOnScreen,
                                p);
    }
}

// Uses a monitor whose top left corner is the origin and whose size is the screen's.
TAppBarEdge EdgeAtPoint(TAppBarFlags allowed, QPoint p, TAppBarEdge currentEdge,
                        const QRect& workArea, const platform::SystemMetrics& metrics)
{
    return EdgeAtPoint(
        allowed, p, currentEdge, workArea,
        {0, 0, metrics.GetSystemMetrics(SM_CXSCREEN), metrics.GetSystemMetrics(SM_CYSCREEN)},
        metrics);
}

// The work area decides whether the pointer is far enough inside to float, while the monitor's
// diagonals decide which edge is nearest. Without permission to float, even a point in the middle
// picks an edge.
TAppBarEdge EdgeAtPoint(TAppBarFlags allowed, QPoint p, TAppBarEdge currentEdge,
                        const QRect& workArea, const TRect& monitor,
                        const platform::SystemMetrics& metrics)
{
    const bool floatAllowed = allowed.contains(TAppBarFlag::abfAllowFloat);
    if (floatAllowed) {
        const TRect inner = TRect::FromQRect(workArea).Inflated(
            -metrics.GetSystemMetrics(SM_CXVSCROLL), -metrics.GetSystemMetrics(SM_CYHSCROLL));
        if (inner.Contains(p)) return TAppBarEdge::abeFloat;
        // No edge bit is set in the low four, so floating is the sole choice even near a border.
        if ((allowed.toByte() & 0x0F) == 0) return TAppBarEdge::abeFloat;
    }
    const int sw = monitor.Width();
    const int sh = monitor.Height();
    const qint16 dx = qint16(p.x() - monitor.Left - sw / 2);
    const qint16 dy = qint16(p.y() - monitor.Top - sh / 2);
    TAppBarEdge candidate;
    TAppBarFlag flag;
    // Compares the offsets from the centre in proportion to the monitor's sides, without dividing.
    // On 1920 x 1080 the point (100, 300) has dx -860 and dy -240: 460800 <= 928800, so it is
    // left. A point on a diagonal goes to left or right.
    if (qint64(std::abs(dy)) * sw <= qint64(std::abs(dx)) * sh) {
        candidate = dx < 0 ? TAppBarEdge::abeLeft : TAppBarEdge::abeRight;
        flag = dx < 0 ? TAppBarFlag::abfAllowLeft : TAppBarFlag::abfAllowRight;
    } else {
        candidate = dy < 0 ? TAppBarEdge::abeTop : TAppBarEdge::abeBottom;
        flag = dy < 0 ? TAppBarFlag::abfAllowTop : TAppBarFlag::abfAllowBottom;
    }
    if (allowed.contains(flag)) return candidate;
    // A forbidden edge is not replaced by the next nearest one: the bar floats, or else stays
    // where it was.
    return floatAllowed ? TAppBarEdge::abeFloat : currentEdge;
}

TAppBarEdge EdgeAtCursor(bool ctrlDown, TAppBarFlags flags, QPoint p, TAppBarEdge currentEdge,
                         const QRect& workArea, const platform::SystemMetrics& metrics)
{
    return EdgeAtCursor(
        ctrlDown, flags, p, currentEdge, workArea,
        {0, 0, metrics.GetSystemMetrics(SM_CXSCREEN), metrics.GetSystemMetrics(SM_CYSCREEN)},
        metrics);
}

TAppBarEdge EdgeAtCursor(bool ctrlDown, TAppBarFlags flags, QPoint p, TAppBarEdge currentEdge,
                         const QRect& workArea, const TRect& monitor,
                         const platform::SystemMetrics& metrics)
{
    // Ctrl has no effect when floating is not allowed; the position then decides as usual.
    if (ctrlDown && flags.contains(TAppBarFlag::abfAllowFloat)) return TAppBarEdge::abeFloat;
    return EdgeAtPoint(flags, p, currentEdge, workArea, monitor, metrics);
}

// dockSizes is not a rectangle: each field holds the bar's thickness at that edge. The side on the
// screen edge stays and the opposite one moves, so a Bottom of 60 in an area ending at 1080 gives
// a Top of 1020. For a floating or unknown edge r comes back unchanged.
TRect DockedStrip(TAppBarEdge edge, const TRect& r, const TRect& dockSizes)
{
    TRect s = r;
    switch (edge) {
    case TAppBarEdge::abeLeft:
        s.Right = s.Left + dockSizes.Left;
        break;
    case TAppBarEdge::abeTop:
        s.Bottom = s.Top + dockSizes.Top;
        break;
    case TAppBarEdge::abeRight:
        s.Left = s.Right - dockSizes.Right;
        break;
    case TAppBarEdge::abeBottom:
        s.Top = s.Bottom - dockSizes.Bottom;
        break;
    default:
        break;
    }
    return s;
}

// Keeps only the size of floatBounds, putting the pointer at the middle of the top side: width 300
// with the pointer at x 500 gives a Left of 350.
TRect TearOffRect(const TRect& floatBounds, QPoint p)
{
    const int w = floatBounds.Width();
    const int h = floatBounds.Height();
    const int left = p.x() - w / 2;
    return {left, p.y(), left + w, p.y() + h};
}

TRect AutoHideRect(TAppBarEdge edge, bool revealed, const TRect& r, int borderX, int borderY,
                   int screenWidth, int screenHeight)
{
    return AutoHideRect(edge, revealed, r, borderX, borderY, {0, 0, screenWidth, screenHeight});
}

// Moves the bar without resizing it, so hiding leaves a strip of borderX or borderY pixels on the
// monitor. A left bar 200 wide with borderX 2 on a monitor starting at 0 goes to -198..2. The
// position of r matters only for a floating or unknown edge, where r is returned as it is.
TRect AutoHideRect(TAppBarEdge edge, bool revealed, const TRect& r, int borderX, int borderY,
                   const TRect& monitor)
{
    const int w = r.Width();
    const int h = r.Height();
    const int x0 = monitor.Left;
    const int y0 = monitor.Top;
    QPoint corner;
    switch (edge) {
    case TAppBarEdge::abeLeft:
        corner = revealed ? QPoint(x0, y0) : QPoint(x0 + borderX - w, y0);
        break;
    case TAppBarEdge::abeTop:
        corner = revealed ? QPoint(x0, y0) : QPoint(x0, y0 + borderY - h);
        break;
    case TAppBarEdge::abeRight:
        corner = revealed ? QPoint(monitor.Right - w, y0) : QPoint(monitor.Right - borderX, y0);
        break;
    case TAppBarEdge::abeBottom:
        corner = revealed ? QPoint(x0, monitor.Bottom - h) : QPoint(x0, monitor.Bottom - borderY);
        break;
    default:
        return r;
    }
    return {corner.x(), corner.y(), corner.x() + w, corner.y() + h};
}

// side is a WMSZ code, numbered differently from the hit-test codes. A corner sets two borders; an
// unlisted value sets none, which makes SizedRect return its input.
TSizingBorders SizingBorders(int side)
{
    TSizingBorders b;
    b.Left = side == WMSZ_LEFT || side == WMSZ_TOPLEFT || side == WMSZ_BOTTOMLEFT;
    b.Right = side == WMSZ_RIGHT || side == WMSZ_TOPRIGHT || side == WMSZ_BOTTOMRIGHT;
    b.Top = side == WMSZ_TOP || side == WMSZ_TOPLEFT || side == WMSZ_TOPRIGHT;
    b.Bottom = side == WMSZ_BOTTOM || side == WMSZ_BOTTOMLEFT || side == WMSZ_BOTTOMRIGHT;
    return b;
}

TRect SizedRect(int side, const TRect& r, int frameWidth, int frameHeight, int horzSizeInc,
                int vertSizeInc)
{
    int w = r.Width();
    // Rounds the part inside the frame to the nearest multiple: with frame 8 and increment 20, a
    // width of 155 becomes 148 and 160 becomes 168. The test for 0 also guards the division.
    if (horzSizeInc != 0)
        w = frameWidth + horzSizeInc * ((w - frameWidth + horzSizeInc / 2) / horzSizeInc);
    int h = r.Height();
    if (vertSizeInc != 0)
        h = frameHeight + vertSizeInc * ((h - frameHeight + vertSizeInc / 2) / vertSizeInc);

    TRect s = r;
    const TSizingBorders b = SizingBorders(side);
    // Only the dragged borders move, and the opposite ones stay anchored. Dragging the left border
    // alone leaves the height as it was, whatever h came to.
    if (b.Left) s.Left = s.Right - w;
    if (b.Right) s.Right = s.Left + w;
    if (b.Top) s.Top = s.Bottom - h;
    if (b.Bottom) s.Bottom = s.Top + h;
    return s;
}

TTrackLimits TrackingLimits(TAppBarEdge effectiveEdge, int minWidth, int minHeight, int maxWidth,
                            int maxHeight, int screenWidth, int screenHeight)
{
    if (effectiveEdge == TAppBarEdge::abeFloat)
        return {QSize(minWidth, minHeight), QSize(maxWidth, maxHeight)};
    const bool horizontal =
        effectiveEdge == TAppBarEdge::abeTop || effectiveEdge == TAppBarEdge::abeBottom;
    const bool vertical =
        effectiveEdge == TAppBarEdge::abeLeft || effectiveEdge == TAppBarEdge::abeRight;
    // A docked bar may span the screen along its edge but take at most half of it across: at the
    // top of a 1920 x 1080 screen the maximum is 1920 x 540. An unknown edge is halved both ways.
    return {QSize(0, 0), QSize(horizontal ? screenWidth : screenWidth / 2,
                               vertical ? screenHeight : screenHeight / 2)};
}

// The minimum is applied last, so it wins if it exceeds the maximum, a case std::clamp does not
// permit.
QSize ClampToLimits(QSize size, const TTrackLimits& limits)
{
    const int w =
        std::max(limits.MinTrackSize.width(), std::min(limits.MaxTrackSize.width(), size.width()));
    const int h = std::max(limits.MinTrackSize.height(),
                           std::min(limits.MaxTrackSize.height(), size.height()));
    return QSize(w, h);
}

// Interpolates linearly from the start at 0 ms to exactly the end at SlideDurationMs; halfway from
// 0 to -198 is -99. The time is not clamped here, so a larger value runs past the end.
TRect SlideFrame(const TRect& from, const TRect& to, qint64 elapsedMs)
{
    const auto step = [elapsedMs](int a, int b) {
        return int(a - qint64(a - b) * elapsedMs / SlideDurationMs);
    };
    const int x = step(from.Left, to.Left);
    const int y = step(from.Top, to.Top);
    const int w = step(from.Width(), to.Width());
    const int h = step(from.Height(), to.Height());
    return {x, y, x + w, y + h};
}

} // namespace appbar
