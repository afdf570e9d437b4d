#include "appbar/form/AppBar.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/shell/InputState.h"
#include "platform/shell/Shell.h"
#include "platform/shell/ShellCallbackEvent.h"
#include "platform/shell/SystemMetrics.h"

#include <QLinearGradient>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

using namespace appbar;
using namespace platform::sm;
using platform::vk::VK_CONTROL;
using platform::vk::VK_LBUTTON;
using platform::vk::VK_RBUTTON;

namespace
{

constexpr int kHideTimerIntervalMs = 400;
// How long a floating bar moved by the window manager waits for further moves before it follows.
constexpr int kSettleMs = 250;

// Classic three-dimensional colours.
const QColor kFace(0xC0, 0xC0, 0xC0);
const QColor kLight(0xDF, 0xDF, 0xDF);
const QColor kHighlight(0xFF, 0xFF, 0xFF);
const QColor kShadow(0x80, 0x80, 0x80);
const QColor kDarkShadow(0x00, 0x00, 0x00);
const QColor kActiveCaption(0x00, 0x00, 0x80);
const QColor kActiveCaptionEnd(0x10, 0x84, 0xD0);
const QColor kInactiveCaption(0x80, 0x80, 0x80);
const QColor kInactiveCaptionEnd(0xC0, 0xC0, 0xC0);

bool isDockedEdge(TAppBarEdge e)
{
    return e == TAppBarEdge::abeLeft || e == TAppBarEdge::abeTop || e == TAppBarEdge::abeRight ||
           e == TAppBarEdge::abeBottom;
}

bool isSizingCode(int code)
{
    return code >= HTLEFT && code <= HTBOTTOMRIGHT;
}

// The WM_SIZING side for a sizing hit code (HTLEFT .. HTBOTTOMRIGHT map to WMSZ_LEFT ..).
int sizingSide(int code)
{
    return code - HTLEFT + WMSZ_LEFT;
}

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

// Draws a classic raised edge: light outer top-left, dark outer bottom-right, and a second
// ring inside it.
void drawRaisedEdge(QPainter& p, const QRect& r, const QColor& outerLight, const QColor& outerDark,
                    const QColor& innerLight, const QColor& innerDark)
{
    const auto ring = [&p](const QRect& q, const QColor& tl, const QColor& br) {
        p.setPen(tl);
        p.drawLine(q.topLeft(), q.topRight() - QPoint(1, 0));
        p.drawLine(q.topLeft(), q.bottomLeft() - QPoint(0, 1));
        p.setPen(br);
        p.drawLine(q.bottomLeft(), q.bottomRight());
        p.drawLine(q.topRight(), q.bottomRight());
    };
    ring(r, outerLight, outerDark);
    ring(r.adjusted(1, 1, -1, -1), innerLight, innerDark);
}

// Gives the bar the keyboard focus on a press anywhere in it, controls included: window managers
// give none to a dock by themselves, and the keys must keep working on a docked bar. (Qt's xcb
// backend asks for it on a press too; this holds on every platform.)
class PressActivator : public QObject
{
public:
    explicit PressActivator(QWidget* bar) : QObject(bar), m_bar(bar) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && !m_bar->isActiveWindow())
            m_bar->activateWindow();
        return false;
    }

private:
    QWidget* m_bar;
};

} // namespace

TAppBarServices DefaultAppBarServices(platform::Shell* shell)
{
    return {platform::systemMetrics(), platform::inputState(), platform::systemClock(), shell, {}};
}

TAppBar::TAppBar(const TAppBarServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), FServices(services)
{
    FMaxWidth = FServices.metrics.GetSystemMetrics(SM_CXSCREEN);
    FMaxHeight = FServices.metrics.GetSystemMetrics(SM_CYSCREEN);

    // A form's window with its creation parameters changed for a bar: no system menu, no
    // minimise or maximise box, a tool window rather than an application window.
    FStyle = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    FStyle &= ~(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    FExStyle = WS_EX_TOOLWINDOW;

    FClientArea = new QWidget(this);
    FClientArea->setObjectName(QStringLiteral("ClientArea"));
    // Children inherit this rather than a sizing cursor last set on the frame.
    FClientArea->setCursor(Qt::ArrowCursor);
    setMouseTracking(true);
    LayoutClientArea();
}

TAppBar::~TAppBar()
{
    // Runs TAppBar's own EdgeChanged: the derived form is gone by now.
    if (!FDestroyed) DestroyBarWindow();
}

void TAppBar::CreateBarWindow()
{
    if (FCreated || FDestroyed) return;
    FCreated = true;

    // Started and stopped by UpdateHideTimer: it runs only while it has a bar to hide.
    FHideTimer = new QTimer(this);
    FHideTimer->setInterval(kHideTimerIntervalMs);
    connect(FHideTimer, &QTimer::timeout, this, &TAppBar::HideTimerTick);
    BarHandle(); // the native window, whose press events the activator sees first
    WatchPresses();

    FFloatBounds.Left = Left();
    FFloatBounds.Top = Top();
    BarMessage(ABM_NEW, TAppBarEdge::abeFloat);
    ReapplyEdge();
    // The end-of-move pass, once the message loop runs: it records the real rectangle and
    // applies the edge again.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (FDestroyed) return;
            WmEnterSizeMove();
            WmExitSizeMove();
        },
        Qt::QueuedConnection);
}

void TAppBar::DestroyBarWindow()
{
    if (FDestroyed) return;
    const bool created = FCreated;
    FDestroyed = true;
    if (!created) return;
    if (FDrag == TDrag::Move || FDrag == TDrag::Size) releaseMouse();
    FDrag = TDrag::None;
    delete FHideTimer;
    FHideTimer = nullptr;
    delete FSettleTimer;
    FSettleTimer = nullptr;
    ApplyEdge(TAppBarEdge::abeUnknown);
}

TAppBarEdge TAppBar::Edge() const
{
    return FMoveEdge != TAppBarEdge::abeUnknown ? FMoveEdge : FEdge;
}

int TAppBar::Left() const
{
    return geometry().x();
}
int TAppBar::Top() const
{
    return geometry().y();
}
int TAppBar::Width() const
{
    return geometry().width();
}
int TAppBar::Height() const
{
    return geometry().height();
}

void TAppBar::setLeft(int Value)
{
    SetWindowPos(TInsertAfter::Top, Value, Top(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TAppBar::setTop(int Value)
{
    SetWindowPos(TInsertAfter::Top, Left(), Value, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TAppBar::setWidth(int Value)
{
    SetWindowPos(TInsertAfter::Top, 0, 0, Value, Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TAppBar::setHeight(int Value)
{
    SetWindowPos(TInsertAfter::Top, 0, 0, Width(), Value,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TAppBar::ApplyEdge(TAppBarEdge Value)
{
    const TAppBarEdge held = OwnAutoHideEdge();
    if (held != TAppBarEdge::abeUnknown) BarMessage(ABM_SETAUTOHIDEBAR, held, 0);

    FEdge = Value;
    switch (Value) {
    case TAppBarEdge::abeUnknown:
        BarMessage(ABM_REMOVE, TAppBarEdge::abeFloat);
        break;
    case TAppBarEdge::abeFloat: {
        TRect none;
        BarMessage(ABM_SETPOS, TAppBarEdge::abeFloat, 0, &none);
        const TRect bounds = FFloatBounds;
        setLeft(bounds.Left);
        setTop(bounds.Top);
        setWidth(bounds.Width());
        setHeight(bounds.Height());
        break;
    }
    default: {
        if (FAutoHide && BarMessage(ABM_SETAUTOHIDEBAR, Edge(), 1) == 0) {
            FAutoHide = false;
            AutoHideRefused();
        }
        TRect R;
        ProposedRect(Edge(), R);
        if (FAutoHide)
            BarMessage(ABM_SETPOS, TAppBarEdge::abeLeft, 0);
        else
            BarMessage(ABM_SETPOS, Value, 0, &R);
        AutoHidePlacement(FRevealed, R);
        SlideTo(R);
        break;
    }
    }

    const TInsertAfter order = !FAlwaysOnTop     ? TInsertAfter::NoTopMost
                               : FFullScreenOpen ? TInsertAfter::Bottom
                                                 : TInsertAfter::TopMost;
    SetWindowPos(order, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    BarMessage(ABM_ACTIVATE, TAppBarEdge::abeFloat);
    EdgeChanged(false, Value);

    std::optional<bool> shown;
    switch (FTaskEntry) {
    case TAppBarTaskEntry::abtShow:
        shown = true;
        break;
    case TAppBarTaskEntry::abtHide:
        shown = false;
        break;
    case TAppBarTaskEntry::abtFloatDependent:
        if (Value == TAppBarEdge::abeFloat)
            shown = true;
        else if (isDockedEdge(Value))
            shown = false;
        break;
    }
    if (shown) {
        FTaskButtonShown = shown;
        if (FServices.shell) FServices.shell->ShowTaskButton(BarHandle(), *shown);
    }
    UpdateHideTimer();
}

void TAppBar::ReapplyEdge()
{
    ApplyEdge(Edge());
}

quintptr TAppBar::BarMessage(quint32 Msg, TAppBarEdge Edge, qintptr LParam, TRect* Rect)
{
    if (!FCreated && !FDestroyed) CreateBarWindow();
    TAppBarData data;
    data.hWnd = BarHandle();
    data.uEdge = quint32(Edge);
    if (Rect) data.rc = *Rect;
    data.lParam = LParam;

    // Without a shell nothing is registered, reserved or held: every rectangle comes back as
    // proposed and every answer is 0, so an auto-hide request is refused and no edge is found
    // holding this bar.
    const quintptr result = FServices.shell ? FServices.shell->AppBarMessage(Msg, data) : 0;

    if (Rect) *Rect = data.rc;
    return result;
}

void TAppBar::MoveFloatBoundsTo(QPoint topLeft)
{
    FFloatBounds =
        FFloatBounds.Offset(topLeft.x() - FFloatBounds.Left, topLeft.y() - FFloatBounds.Top);
}

TAppBarEdge TAppBar::OwnAutoHideEdge()
{
    const quintptr self = BarHandle();
    for (TAppBarEdge e : {TAppBarEdge::abeLeft, TAppBarEdge::abeTop, TAppBarEdge::abeRight,
                          TAppBarEdge::abeBottom}) {
        if (BarMessage(ABM_GETAUTOHIDEBAR, e) == self) return e;
    }
    return TAppBarEdge::abeUnknown;
}

void TAppBar::ProposedRect(TAppBarEdge E, TRect& R)
{
    if (E == TAppBarEdge::abeFloat) return;
    R = {0, 0, FServices.metrics.GetSystemMetrics(SM_CXSCREEN),
         FServices.metrics.GetSystemMetrics(SM_CYSCREEN)};
    if (!FAutoHide) BarMessage(ABM_QUERYPOS, E, 0, &R);
    R = DockedStrip(E, R, FDockSizes);
}

bool TAppBar::AutoHidePlacement(bool RevealFlag, TRect& R) const
{
    const TAppBarEdge e = Edge();
    if (!isDockedEdge(e) || !FAutoHide) return false;
    const platform::SystemMetrics& m = FServices.metrics;
    R = AutoHideRect(e, RevealFlag, R, 2 * m.GetSystemMetrics(SM_CXBORDER),
                     2 * m.GetSystemMetrics(SM_CYBORDER), m.GetSystemMetrics(SM_CXSCREEN),
                     m.GetSystemMetrics(SM_CYSCREEN));
    return true;
}

void TAppBar::SetRevealed(bool Flag)
{
    TRect R = GetWindowRect();
    FRevealed = true;
    if (AutoHidePlacement(Flag, R)) {
        FRevealed = Flag;
        SlideTo(R);
    }
    UpdateHideTimer();
}

void TAppBar::SlideTo(const TRect& R)
{
    const TRect from = GetWindowRect();
    if (FServices.metrics.DragFullWindows() && R != from) {
        platform::Clock& clock = FServices.clock;
        const quint64 start = clock.tickCount();
        for (quint64 now = start; now < start + SlideDurationMs; now = clock.tickCount()) {
            const TRect frame = SlideFrame(from, R, qint64(now - start));
            SetWindowPos(TInsertAfter::Top, frame.Left, frame.Top, frame.Width(), frame.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            repaint();
            if (FServices.shell) FServices.shell->Flush();
            const quint64 spent = clock.tickCount() - now;
            if (spent < quint64(SlideFrameMs)) clock.sleep(int(SlideFrameMs - spent));
        }
    }
    setLeft(R.Left);
    setTop(R.Top);
    setWidth(R.Width());
    setHeight(R.Height());
}

bool TAppBar::ChangeStyleBits(TAppBar* Window, int Index, quint32 ClearMask, quint32 SetMask,
                              quint32 FrameFlags)
{
    const quint32 old = Window->GetWindowLong(Index);
    const quint32 value = (old & ~ClearMask) | SetMask;
    if (value == old) return false;
    Window->SetWindowLong(Index, value);
    if (FrameFlags != 0)
        Window->SetWindowPos(TInsertAfter::Top, 0, 0, 0, 0,
                             FrameFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

void TAppBar::HideTimerTick()
{
    if (!AutoHideInEffect()) return;
    if (FServices.input.ActiveWindow() == this) return;
    const QPoint p = FServices.input.MessagePos();
    const platform::SystemMetrics& m = FServices.metrics;
    const TRect zone = GetWindowRect().Inflated(2 * m.GetSystemMetrics(SM_CXDOUBLECLK),
                                                2 * m.GetSystemMetrics(SM_CYDOUBLECLK));
    if (!zone.Contains(p)) SetRevealed(false);
}

bool TAppBar::AutoHideInEffect() const
{
    return FCreated && !FDestroyed && FAutoHide && isDockedEdge(FEdge);
}

bool TAppBar::HideTimerNeeded() const
{
    if (!AutoHideInEffect()) return false;
    if (FRevealed) return true;
    // A bar already hidden in its place: no tick could change anything.
    TRect hidden = GetWindowRect();
    AutoHidePlacement(false, hidden);
    return hidden != GetWindowRect();
}

void TAppBar::UpdateHideTimer()
{
    if (!FHideTimer) return;
    if (!HideTimerNeeded())
        FHideTimer->stop();
    else if (!FHideTimer->isActive())
        FHideTimer->start();
}

quintptr TAppBar::BarHandle() const
{
    const WId created = winId();
    // After the toolkit has made the native window anew, the window handle holds its id.
    const QWindow* handle = windowHandle();
    return quintptr(handle ? handle->winId() : created);
}

void TAppBar::WatchPresses()
{
    QWindow* handle = windowHandle();
    if (!handle || handle == FPressWatched) return;
    if (!FPressActivator) FPressActivator = new PressActivator(this);
    handle->installEventFilter(FPressActivator);
    FPressWatched = handle;
}

quint32 TAppBar::GetWindowLong(int Index) const
{
    switch (Index) {
    case GWL_STYLE:
        return FStyle;
    case GWL_EXSTYLE:
        return FExStyle;
    default:
        return 0;
    }
}

void TAppBar::SetWindowLong(int Index, quint32 Value)
{
    if (Index == GWL_STYLE)
        FStyle = Value;
    else if (Index == GWL_EXSTYLE)
        FExStyle = Value;
}

TRect TAppBar::GetWindowRect() const
{
    return TRect::FromQRect(geometry());
}

QRect TAppBar::WorkArea() const
{
    return FServices.shell ? FServices.shell->WorkArea() : FServices.metrics.WorkArea();
}

TRect TAppBar::ClientScreenRect() const
{
    return ClientRectOf(GetWindowRect(), FrameExtent());
}

appbar::TFrameExtent TAppBar::FrameExtent() const
{
    return appbar::FrameExtent(FStyle, FServices.metrics);
}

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
    FMoveEdge = Edge();
}

void TAppBar::WmMoving(TRect& R, QPoint MessagePos)
{
    const TAppBarEdge e = EdgeAtCursor(MessagePos);
    if (FMoveEdge != TAppBarEdge::abeFloat && e == TAppBarEdge::abeFloat)
        R = TearOffRect(FFloatBounds, MessagePos);
    FMoveEdge = e;
    ProposedRect(e, R);
    EdgeChanged(true, e);
}

void TAppBar::WmExitSizeMove()
{
    const TAppBarEdge e = FMoveEdge;
    FMoveEdge = TAppBarEdge::abeUnknown;
    const TRect R = GetWindowRect();

    if (e == FEdge) {
        switch (e) {
        case TAppBarEdge::abeLeft:
            FDockSizes.Left = R.Width();
            break;
        case TAppBarEdge::abeRight:
            FDockSizes.Right = R.Width();
            break;
        case TAppBarEdge::abeTop:
            FDockSizes.Top = R.Height();
            break;
        case TAppBarEdge::abeBottom:
            FDockSizes.Bottom = R.Height();
            break;
        default:
            break;
        }
    }
    if (e == TAppBarEdge::abeFloat) {
        if (FEdge == TAppBarEdge::abeFloat) {
            FFloatBounds = R;
        } else {
            // A full-width strip dropped as floating takes the remembered size instead.
            int w = R.Width();
            int h = R.Height();
            const QRect workArea = WorkArea();
            if (w >= workArea.width() || h >= workArea.height()) {
                w = FFloatBounds.Width();
                h = FFloatBounds.Height();
            }
            FFloatBounds = {R.Left, R.Top, R.Left + w, R.Top + h};
        }
    }
    ApplyEdge(e);
}

void TAppBar::WmSizing(int Side, TRect& R) const
{
    const appbar::TFrameExtent f = FrameExtent();
    R = SizedRect(Side, R, f.Width(), f.Height(), FHorzSizeInc, FVertSizeInc);
}

appbar::TTrackLimits TAppBar::GetMinMaxInfo() const
{
    return TrackingLimits(Edge(), FMinWidth, FMinHeight, FMaxWidth, FMaxHeight,
                          FServices.metrics.GetSystemMetrics(SM_CXSCREEN),
                          FServices.metrics.GetSystemMetrics(SM_CYSCREEN));
}

void TAppBar::WmActivate(bool Active)
{
    if (!Active) SetRevealed(false);
    BarMessage(ABM_ACTIVATE, TAppBarEdge::abeFloat);
}

void TAppBar::WmNcMouseMove()
{
    SetRevealed(true);
}

void TAppBar::BarCallback(quintptr WParam, qintptr LParam)
{
    switch (WParam) {
    case ABN_POSCHANGED:
        BarPosChanged();
        break;
    case ABN_FULLSCREENAPP:
        FullScreenAppChanged(LParam != 0);
        break;
    case ABN_WINDOWARRANGE:
        WindowArrange(LParam != 0);
        break;
    default: // ABN_STATECHANGE and unknown codes
        break;
    }
}

TAppBarEdge TAppBar::EdgeAtCursor(QPoint P) const
{
    return appbar::EdgeAtCursor(FServices.input.KeyDown(VK_CONTROL), FFlags, P, FEdge, WorkArea(),
                                FServices.metrics);
}

TAppBarEdge TAppBar::EdgeAtPoint(TAppBarFlags AllowedFlags, QPoint P) const
{
    return appbar::EdgeAtPoint(AllowedFlags, P, FEdge, WorkArea(), FServices.metrics);
}

void TAppBar::EdgeChanged(bool DuringMove, TAppBarEdge NewEdge)
{
    if (!FServices.metrics.DragFullWindows() && DuringMove) return;
    // A floating bar has a caption and a close box, a docked one neither.
    const quint32 bits = WS_CAPTION | WS_SYSMENU;
    if (NewEdge == TAppBarEdge::abeFloat)
        ChangeStyleBits(this, GWL_STYLE, 0, bits, SWP_FRAMECHANGED);
    else
        ChangeStyleBits(this, GWL_STYLE, bits, 0, SWP_FRAMECHANGED);
}

void TAppBar::AutoHideRefused()
{
    const QString caption = tr("Information");
    const QString text = QStringLiteral("There is already an auto hidden window on this edge.\n\r"
                                        "Only one auto hidden window is allowed on each edge.");
    if (FServices.messageBox) {
        FServices.messageBox(this, caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, this);
    box.exec();
}

void TAppBar::FullScreenAppChanged(bool Open)
{
    FFullScreenOpen = Open;
    ReapplyEdge();
}

void TAppBar::BarPosChanged()
{
    if (Edge() != TAppBarEdge::abeFloat && !FAutoHide) ReapplyEdge();
}

void TAppBar::WindowArrange(bool) {}

void TAppBar::SetWindowPos(TInsertAfter InsertAfter, int X, int Y, int Cx, int Cy, quint32 Flags)
{
    ++FPlacing;
    const QRect old = geometry();
    if (!(Flags & SWP_NOZORDER)) {
        FZOrder = InsertAfter;
        if (FServices.shell) FServices.shell->SetZOrder(BarHandle(), InsertAfter);
    }
    // Window coordinates are 16-bit on the window system; an edited "X" of 2^31 must not
    // overflow the rectangle arithmetic.
    const QPoint pos = (Flags & SWP_NOMOVE)
                           ? old.topLeft()
                           : QPoint(std::clamp(X, -32768, 32767), std::clamp(Y, -32768, 32767));
    const QSize size =
        (Flags & SWP_NOSIZE) ? old.size() : ClampToLimits(QSize(Cx, Cy), GetMinMaxInfo());
    if (QRect(pos, size) != old) setGeometry(QRect(pos, size));
    // A hidden window gets its resize event only when shown; the client area follows now.
    if (size != old.size() || (Flags & SWP_FRAMECHANGED)) LayoutClientArea();
    if (Flags & SWP_FRAMECHANGED) update();
    --FPlacing;
    WindowPosChanged();
}

void TAppBar::WindowPosChanged()
{
    if (FCreated && !FDestroyed) BarMessage(ABM_WINDOWPOSCHANGED, TAppBarEdge::abeFloat);
}

void TAppBar::LayoutClientArea()
{
    const TRect client = ClientRectOf({0, 0, width(), height()}, FrameExtent());
    FClientArea->setGeometry(client.Left, client.Top, std::max(0, client.Width()),
                             std::max(0, client.Height()));
}

void TAppBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutClientArea();
    if (FPlacing == 0) WindowPosChanged();
}

void TAppBar::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (FPlacing != 0) return;
    WindowPosChanged();
    // Not a placement of the bar's own: the window manager moved the window (some push a normal
    // window back on screen, as xfwm4 does; or the user ran its move command). The answers to
    // the bar's own requests come in the same way, so the check waits until they have settled.
    if (FCreated && !FDestroyed && FEdge == TAppBarEdge::abeFloat && FDrag == TDrag::None &&
        FMoveEdge == TAppBarEdge::abeUnknown) {
        if (!FSettleTimer) {
            FSettleTimer = new QTimer(this);
            FSettleTimer->setSingleShot(true);
            FSettleTimer->setInterval(kSettleMs);
            connect(FSettleTimer, &QTimer::timeout, this, &TAppBar::FollowForeignMove);
        }
        FSettleTimer->start();
    }
}

void TAppBar::FollowForeignMove()
{
    if (!FCreated || FDestroyed || FEdge != TAppBarEdge::abeFloat || FDrag != TDrag::None ||
        FMoveEdge != TAppBarEdge::abeUnknown)
        return;
    const TRect R = GetWindowRect();
    if (R.Left == FFloatBounds.Left && R.Top == FFloatBounds.Top) return;
    // As at the end of a move by the user: the bar floats, and is recorded, where it is.
    WmEnterSizeMove();
    WmExitSizeMove();
}

void TAppBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        update();
        if (FCreated && !FDestroyed) WmActivate(isActiveWindow());
    } else if (event->type() == QEvent::WindowTitleChange) {
        update();
    }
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
    } else if (code == HTCAPTION || isSizingCode(code)) {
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
        const int side = sizingSide(FDragCode);
        const int dx = p.x() - FDragLast.x();
        const int dy = p.y() - FDragLast.y();
        const bool left = side == WMSZ_LEFT || side == WMSZ_TOPLEFT || side == WMSZ_BOTTOMLEFT;
        const bool right = side == WMSZ_RIGHT || side == WMSZ_TOPRIGHT || side == WMSZ_BOTTOMRIGHT;
        const bool top = side == WMSZ_TOP || side == WMSZ_TOPLEFT || side == WMSZ_TOPRIGHT;
        const bool bottom =
            side == WMSZ_BOTTOM || side == WMSZ_BOTTOMLEFT || side == WMSZ_BOTTOMRIGHT;
        TRect R = FDragRect;
        R.Left += left ? dx : 0;
        R.Right += right ? dx : 0;
        R.Top += top ? dy : 0;
        R.Bottom += bottom ? dy : 0;
        WmSizing(side, R);
        // The limits hold with the border opposite the dragged one kept in place.
        const QSize size = ClampToLimits(QSize(R.Width(), R.Height()), GetMinMaxInfo());
        if (left)
            R.Left = R.Right - size.width();
        else
            R.Right = R.Left + size.width();
        if (top)
            R.Top = R.Bottom - size.height();
        else
            R.Bottom = R.Top + size.height();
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

bool TAppBar::event(QEvent* event)
{
    // A window that arrives under a resting pointer gets no motion, only the enter: a hidden bar
    // slid under it must still see the pointer on its strip.
    if (event->type() == QEvent::Enter && FDrag == TDrag::None && FCreated && !FDestroyed)
        Hover(FServices.input.MessagePos());
    if (event->type() == QEvent::WinIdChange && FCreated) WatchPresses();
    if (event->type() == platform::ShellCallbackEvent::eventType()) {
        // A notification still queued when the window went away finds no bar.
        const auto* callback = static_cast<const platform::ShellCallbackEvent*>(event);
        if (FCreated && !FDestroyed) BarCallback(callback->WParam, callback->LParam);
        return true;
    }
    return QWidget::event(event);
}

void TAppBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintFrame(painter);
}

void TAppBar::PaintFrame(QPainter& p) const
{
    const TRect window{0, 0, width(), height()};
    const appbar::TFrameExtent f = FrameExtent();
    p.fillRect(rect(), kFace);
    if (f.Frame >= 2)
        drawRaisedEdge(p, rect(), kLight, kDarkShadow, kHighlight, kShadow);
    else if (f.Frame == 1)
        drawRaisedEdge(p, rect(), kDarkShadow, kDarkShadow, kFace, kFace);

    const TRect caption = CaptionRect(window, f);
    if (caption.Height() <= 0) return;
    const bool active = isActiveWindow();
    // The caption's last row is the face colour, separating it from the client area.
    const QRect band(caption.Left, caption.Top, caption.Width(), caption.Height() - 1);
    QLinearGradient gradient(band.topLeft(), band.topRight());
    gradient.setColorAt(0, active ? kActiveCaption : kInactiveCaption);
    gradient.setColorAt(1, active ? kActiveCaptionEnd : kInactiveCaptionEnd);
    p.fillRect(band, gradient);

    const TRect closeBox = CloseBoxRect(window, f, FStyle);
    QFont font = this->font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(active ? Qt::white : kFace);
    const int textRight = closeBox.Width() > 0 ? closeBox.Left - 2 : band.right();
    p.drawText(
        QRect(band.left() + 3, band.top(), textRight - band.left() - 3, band.height()),
        Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
        fontMetrics().elidedText(windowTitle(), Qt::ElideRight, textRight - band.left() - 3));

    if (closeBox.Width() <= 0) return;
    const QRect box = closeBox.ToQRect();
    p.fillRect(box, kFace);
    if (FCloseBoxDown)
        drawRaisedEdge(p, box, kDarkShadow, kHighlight, kShadow, kLight);
    else
        drawRaisedEdge(p, box, kHighlight, kDarkShadow, kLight, kShadow);
    // The cross: two pixels thick, nudged down and right while pressed.
    const int shift = FCloseBoxDown ? 1 : 0;
    const QRect glyph(box.left() + 4 + shift, box.top() + 3 + shift, 8, 7);
    p.setPen(QPen(kDarkShadow, 1));
    for (int i = 0; i < 2; ++i) {
        p.drawLine(glyph.left() + i, glyph.top(), glyph.right() - 1 + i, glyph.bottom());
        p.drawLine(glyph.right() - 1 + i, glyph.top(), glyph.left() + i, glyph.bottom());
    }
}
