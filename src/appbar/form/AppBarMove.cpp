// TAppBar's own move loop: hit testing, dragging and sizing with the pointer, the edge proposed
// during a move, the end-of-move pass, and following a move that the window manager made.
#include "appbar/form/AppBar.h"

#include "appbar/BarMonitors.h"
#include "appbar/BarMove.h"
#include "platform/shell/InputState.h"
#include "platform/shell/SystemMetrics.h"

#include <QMouseEvent>
#include <QTimer>

using namespace appbar;
using namespace platform::sm;
using platform::vk::VK_CONTROL;
using platform::vk::VK_LBUTTON;
using platform::vk::VK_RBUTTON;

namespace
{

// How long a floating bar moved by the window manager waits for further moves before it follows.
constexpr int kSettleMs = 250;

Qt::CursorShape cursorFor(int code)
{
    switch (code) {
    case HTLEFT:
    case HTRIGHT:
        return Qt::SizeHorCursor;
    case HTTOP:
    case HTBOTTOM:
        return Qt::SizeVerCursor;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return Qt::SizeFDiagCursor;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

int TAppBar::HitTest(QPoint ScreenPos) const
{
    const platform::SystemMetrics& m = FServices.metrics;
    const int code = FrameHitTest(GetWindowRect(), FStyle, m, ScreenPos);
    const int primary = m.GetSystemMetrics(SM_SWAPBUTTON) != 0 ? VK_RBUTTON : VK_LBUTTON;
    return BarHitTest(code, FServices.input.AsyncKeyDown(primary), Edge(), FHorzSizeInc,
                      FVertSizeInc, ClientScreenRect(), ScreenPos);
}

void TAppBar::WmEnterSizeMove()
{
    FMoveMonitor = FMonitor;
    FMoveEdge = Edge();
}

void TAppBar::WmMoving(TRect& R, QPoint MessagePos)
{
    const TAppBarEdge e = EdgeAtCursor(MessagePos);
    // The bar docks on the monitor it is dropped on.
    FMoveMonitor = MonitorAt(Monitors(), MessagePos).Name;
    if (FMoveEdge != TAppBarEdge::abeFloat && e == TAppBarEdge::abeFloat)
        R = TearOffRect(FFloatBounds, MessagePos);
    FMoveEdge = e;
    ProposedRect(e, R);
    EdgeChanged(true, e);
}

void TAppBar::WmExitSizeMove()
{
    const TAppBarEdge e = FMoveEdge;
    if (e != TAppBarEdge::abeUnknown) FMonitor = FMoveMonitor;
    FMoveEdge = TAppBarEdge::abeUnknown;
    const TRect R = GetWindowRect();

    if (e == FEdge) FDockSizes = DockSizesAfterMove(e, FDockSizes, R);
    if (e == TAppBarEdge::abeFloat)
        FFloatBounds = FEdge == TAppBarEdge::abeFloat
                           ? R
                           : TornOffFloatBounds(R, FFloatBounds, BarMonitor().WorkArea.ToQRect());
    ApplyEdge(e);
}

void TAppBar::WmSizing(int Side, TRect& R) const
{
    const appbar::TFrameExtent f = FrameExtent();
    R = SizedRect(Side, R, f.Width(), f.Height(), FHorzSizeInc, FVertSizeInc);
}

appbar::TTrackLimits TAppBar::GetMinMaxInfo() const
{
    const TAppBarEdge e = Edge();
    if (e == TAppBarEdge::abeFloat)
        return TrackingLimits(e, FMinWidth, FMinHeight, FMaxWidth, FMaxHeight, 0, 0);
    // A docked bar spans its monitor, which may be larger than the primary one.
    const TRect monitor = BarMonitor().Bounds;
    return TrackingLimits(e, FMinWidth, FMinHeight, FMaxWidth, FMaxHeight, monitor.Width(),
                          monitor.Height());
}

TAppBarEdge TAppBar::EdgeAtCursor(QPoint P) const
{
    const TMonitor monitor = MonitorAt(Monitors(), P);
    return appbar::EdgeAtCursor(FServices.input.KeyDown(VK_CONTROL), FFlags, P, FEdge,
                                monitor.WorkArea.ToQRect(), monitor.Bounds, FServices.metrics);
}

TAppBarEdge TAppBar::EdgeAtPoint(TAppBarFlags AllowedFlags, QPoint P) const
{
    // The monitor under the pointer: its work area and its diagonals.
    const TMonitor monitor = MonitorAt(Monitors(), P);
    return appbar::EdgeAtPoint(AllowedFlags, P, FEdge, monitor.WorkArea.ToQRect(), monitor.Bounds,
                               FServices.metrics);
}

void TAppBar::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (FPlacing != 0) return;
    WindowPosChanged();
    // Not a placement of the bar's own: the window manager moved the window (some push a normal
    // window back on screen, as xfwm4 does; or the user ran its move command). The answers to
    // the bar's own requests come in the same way, so the check waits until they have settled.
    if (FloatingAtRest()) {
        if (!FSettleTimer) {
            FSettleTimer = new QTimer(this);
            FSettleTimer->setSingleShot(true);
            FSettleTimer->setInterval(kSettleMs);
            connect(FSettleTimer, &QTimer::timeout, this, &TAppBar::FollowForeignMove);
        }
        FSettleTimer->start();
    }
}

bool TAppBar::FloatingAtRest() const
{
    return BarWindowAlive() && FEdge == TAppBarEdge::abeFloat && FDrag == TDrag::None &&
           FMoveEdge == TAppBarEdge::abeUnknown;
}

void TAppBar::FollowForeignMove()
{
    if (!FloatingAtRest()) return;
    const TRect R = GetWindowRect();
    if (R.Left == FFloatBounds.Left && R.Top == FFloatBounds.Top) return;
    // As at the end of a move by the user: the bar floats, and is recorded, where it is.
    WmEnterSizeMove();
    WmExitSizeMove();
}

void TAppBar::mousePressEvent(QMouseEvent* event)
{
    const Qt::MouseButton primary =
        FServices.metrics.GetSystemMetrics(SM_SWAPBUTTON) != 0 ? Qt::RightButton : Qt::LeftButton;
    if (FDrag != TDrag::None || event->button() != primary) {
        event->ignore();
        return;
    }
    const QPoint p = event->globalPosition().toPoint();
    const int code = HitTest(p);
    if (code == HTCLOSE) {
        FDrag = TDrag::CloseBox;
        FCloseBoxDown = true;
        update();
    } else if (code == HTCAPTION || IsSizingCode(code)) {
        FDrag = code == HTCAPTION ? TDrag::Move : TDrag::Size;
        FDragCode = code;
        FDragLast = p;
        FDragRect = GetWindowRect();
        grabMouse();
        WmEnterSizeMove();
    } else {
        event->ignore();
        return;
    }
    event->accept();
}

void TAppBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->globalPosition().toPoint();
    switch (FDrag) {
    case TDrag::Move: {
        // The window system's tracking rectangle follows the pointer's travel from where the
        // handler last left it, so a torn-off bar keeps hanging from the pointer.
        TRect R = FDragRect.Offset(p.x() - FDragLast.x(), p.y() - FDragLast.y());
        FDragLast = p;
        WmMoving(R, p);
        FDragRect = R;
        SetWindowPos(TInsertAfter::Top, R.Left, R.Top, R.Width(), R.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    case TDrag::Size: {
        const int side = SizingSide(FDragCode);
        TRect R = DraggedRect(side, FDragRect, p - FDragLast);
        WmSizing(side, R);
        R = HeldToLimits(side, R, GetMinMaxInfo());
        SetWindowPos(TInsertAfter::Top, R.Left, R.Top, R.Width(), R.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    case TDrag::CloseBox: {
        const bool over = HitTest(p) == HTCLOSE;
        if (over != FCloseBoxDown) {
            FCloseBoxDown = over;
            update();
        }
        break;
    }
    case TDrag::None:
        Hover(p);
        event->ignore();
        return;
    }
    event->accept();
}

void TAppBar::mouseReleaseEvent(QMouseEvent* event)
{
    switch (FDrag) {
    case TDrag::None:
        event->ignore();
        return;
    case TDrag::CloseBox: {
        FDrag = TDrag::None;
        const bool over = HitTest(event->globalPosition().toPoint()) == HTCLOSE;
        FCloseBoxDown = false;
        update();
        if (over) close();
        break;
    }
    case TDrag::Move:
    case TDrag::Size:
        FDrag = TDrag::None;
        releaseMouse();
        WmExitSizeMove();
        break;
    }
    event->accept();
}

void TAppBar::Hover(QPoint p)
{
    const int code = HitTest(p);
    setCursor(cursorFor(code));
    if (code != HTCLIENT && code != HTNOWHERE) WmNcMouseMove();
}
