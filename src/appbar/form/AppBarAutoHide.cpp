// TAppBar's auto-hide: the registration as an edge's auto-hide bar, the hidden and revealed
// places, the slide between them, and what hides and reveals the bar (the hide timer, activation,
// the pointer on the frame).
#include "appbar/form/AppBar.h"

#include "platform/core/Clock.h"
#include "platform/shell/InputState.h"
#include "platform/shell/Shell.h"
#include "platform/shell/SystemMetrics.h"

#include <QMessageBox>
#include <QTimer>

using namespace appbar;
using namespace platform::sm;

// Asks the shell for the auto-hide bar of each docking edge in turn and compares the answer with
// this bar's own handle. abeUnknown means this bar is registered on none of them.
TAppBarEdge TAppBar::OwnAutoHideEdge()
{
    const quintptr self = BarHandle();
    for (TAppBarEdge e : {TAppBarEdge::abeLeft, TAppBarEdge::abeTop, TAppBarEdge::abeRight,
                          TAppBarEdge::abeBottom}) {
        if (BarMessage(ABM_GETAUTOHIDEBAR, e) == self) return e;
    }
    return TAppBarEdge::abeUnknown;
}

// R is both input and output: its incoming value is passed to AutoHideRect. On false R is left
// untouched, so callers fill it with the current window rectangle first.
bool TAppBar::AutoHidePlacement(bool RevealFlag, TRect& R) const
{
    const TAppBarEdge e = Edge();
    if (!IsDocked(e) || !FAutoHide) return false;
    const platform::SystemMetrics& m = FServices.metrics;
    R = AutoHideRect(e, RevealFlag, R, 2 * m.GetSystemMetrics(SM_CXBORDER),
                     2 * m.GetSystemMetrics(SM_CYBORDER), BarMonitor().Bounds);
    return true;
}

void TAppBar::SetRevealed(bool Flag)
{
    TRect R = GetWindowRect();
    // Without a placement, because the bar floats or auto-hide is off, it counts as revealed
    // whatever Flag says.
    FRevealed = true;
    if (AutoHidePlacement(Flag, R)) {
        FRevealed = Flag;
        SlideTo(R);
    }
    // Must come after the slide, since the timer decision reads both FRevealed and the rectangle
    // the window ended up with.
    UpdateHideTimer();
}

// Runs the whole slide before returning, without going back to the event loop. It is skipped when
// full-window dragging is off or the bar is already at R.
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
            // An immediate repaint, because a queued update would wait until the loop had ended.
            repaint();
            if (FServices.shell) FServices.shell->Flush();
            const quint64 spent = clock.tickCount() - now;
            // The comparison guards the unsigned subtraction: a frame that overran its share gets
            // no sleep.
            if (spent < quint64(SlideFrameMs)) clock.sleep(int(SlideFrameMs - spent));
        }
    }
    // The last frame falls somewhere before the end of the duration, so this call puts the bar
    // exactly on R.
    PlaceAt(R);
}

void TAppBar::HideTimerTick()
{
    if (!AutoHideInEffect()) return;
    if (FServices.input.ActiveWindow() == this) return;
    const QPoint p = FServices.input.MessagePos();
    const platform::SystemMetrics& m = FServices.metrics;
    // The margin around the window keeps a pointer that has barely left the bar from hiding it.
    const TRect zone = GetWindowRect().Inflated(2 * m.GetSystemMetrics(SM_CXDOUBLECLK),
                                                2 * m.GetSystemMetrics(SM_CYDOUBLECLK));
    if (!zone.Contains(p)) SetRevealed(false);
}

bool TAppBar::AutoHideInEffect() const
{
    return BarWindowAlive() && FAutoHide && IsDocked(FEdge);
}

bool TAppBar::HideTimerNeeded() const
{
    if (!AutoHideInEffect()) return false;
    // A bar marked hidden still needs the timer while its window is not at the hidden place; the
    // next tick can then call SetRevealed(false) again.
    if (FRevealed) return true;
    // A bar already hidden in its place: no tick could change anything.
    TRect hidden = GetWindowRect();
    AutoHidePlacement(false, hidden);
    return hidden != GetWindowRect();
}

void TAppBar::UpdateHideTimer()
{
    if (!FHideTimer) return;
    // A running timer is not started again, as that would restart its interval and repeated calls
    // could put off the tick indefinitely.
    if (!HideTimerNeeded())
        FHideTimer->stop();
    else if (!FHideTimer->isActive())
        FHideTimer->start();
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

void TAppBar::AutoHideRefused()
{
    const QString caption = tr("Information");
    const QString text = tr("There is already an auto hidden window on this edge.\n\r"
                            "Only one auto hidden window is allowed on each edge.");
    // A supplied messageBox service replaces the modal dialog below.
    if (FServices.messageBox) {
        FServices.messageBox(this, caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, this);
    box.exec();
}
