// TAppBar's construction and lifetime, its properties and the conversation with the shell:
// registration, the application of an edge (ApplyEdge, ProposedRect), placement and the shell's
// notifications.
#include "appbar/form/AppBar.h"

#include "appbar/BarMonitors.h"
#include "appbar/BarRules.h"
#include "platform/core/Clock.h"
#include "platform/shell/InputState.h"
#include "platform/shell/Shell.h"
#include "platform/shell/ShellCallbackEvent.h"
#include "platform/shell/SystemMetrics.h"

#include <QTimer>
#include <QWindow>
#include <algorithm>

using namespace appbar;
using namespace platform::sm;

namespace
{

constexpr int kHideTimerIntervalMs = 400;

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

    CreateParams();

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

void TAppBar::PlaceAt(const TRect& R)
{
    setLeft(R.Left);
    setTop(R.Top);
    setWidth(R.Width());
    setHeight(R.Height());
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
        PlaceAt(FFloatBounds);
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

    SetWindowPos(ZOrderFor(FAlwaysOnTop, FFullScreenOpen), 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    BarMessage(ABM_ACTIVATE, TAppBarEdge::abeFloat);
    EdgeChanged(false, Value);

    const std::optional<bool> shown = TaskButtonFor(FTaskEntry, Value);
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

void TAppBar::ProposedRect(TAppBarEdge E, TRect& R)
{
    if (E == TAppBarEdge::abeFloat) return;
    // The whole of the bar's monitor: on a screen of one monitor, the whole screen. A monitor
    // that is gone gives way to the primary one, which the bar then stands on.
    const TMonitor monitor = BarMonitor();
    (FMoveEdge != TAppBarEdge::abeUnknown ? FMoveMonitor : FMonitor) = monitor.Name;
    R = monitor.Bounds;
    FDockedMonitor = R;
    if (!FAutoHide) BarMessage(ABM_QUERYPOS, E, 0, &R);
    R = DockedStrip(E, R, FDockSizes);
}

QString TAppBar::Monitor() const
{
    return FMoveEdge != TAppBarEdge::abeUnknown ? FMoveMonitor : FMonitor;
}

std::vector<TMonitor> TAppBar::Monitors() const
{
    std::vector<TMonitor> monitors;
    if (FServices.shell) monitors = FServices.shell->Monitors();
    if (monitors.empty()) {
        const TRect screen{0, 0, FServices.metrics.GetSystemMetrics(SM_CXSCREEN),
                           FServices.metrics.GetSystemMetrics(SM_CYSCREEN)};
        monitors.push_back({QString(), screen, TRect::FromQRect(WorkArea()), true});
    }
    return monitors;
}

TMonitor TAppBar::BarMonitor() const
{
    return MonitorNamed(Monitors(), Monitor());
}

QString TAppBar::MonitorStoodOn() const
{
    if (IsDocked(Edge())) return BarMonitor().Name;
    return MonitorUnder(Monitors(), GetWindowRect()).Name;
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

TRect TAppBar::GetWindowRect() const
{
    return TRect::FromQRect(geometry());
}

QRect TAppBar::WorkArea() const
{
    return FServices.shell ? FServices.shell->WorkArea() : FServices.metrics.WorkArea();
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

void TAppBar::FullScreenAppChanged(bool Open)
{
    FFullScreenOpen = Open;
    ReapplyEdge();
}

void TAppBar::BarPosChanged()
{
    // The shell also says so when the screen changed size or a monitor came or went; an
    // auto-hide bar, which other bars never move, must then find its edge on the new monitor.
    const bool resized = IsDocked(Edge()) && BarMonitor().Bounds != FDockedMonitor;
    if (Edge() != TAppBarEdge::abeFloat && (!FAutoHide || resized)) ReapplyEdge();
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
    if (BarWindowAlive()) BarMessage(ABM_WINDOWPOSCHANGED, TAppBarEdge::abeFloat);
}

void TAppBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutClientArea();
    if (FPlacing == 0) WindowPosChanged();
}

void TAppBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        update();
        if (BarWindowAlive()) WmActivate(isActiveWindow());
    } else if (event->type() == QEvent::WindowTitleChange) {
        update();
    }
}

bool TAppBar::event(QEvent* event)
{
    // A window that arrives under a resting pointer gets no motion, only the enter: a hidden bar
    // slid under it must still see the pointer on its strip.
    if (event->type() == QEvent::Enter && FDrag == TDrag::None && BarWindowAlive())
        Hover(FServices.input.MessagePos());
    if (event->type() == QEvent::WinIdChange && FCreated) WatchPresses();
    if (event->type() == platform::ShellCallbackEvent::eventType()) {
        // A notification still queued when the window went away finds no bar.
        const auto* callback = static_cast<const platform::ShellCallbackEvent*>(event);
        if (BarWindowAlive()) BarCallback(callback->WParam, callback->LParam);
        return true;
    }
    return QWidget::event(event);
}
