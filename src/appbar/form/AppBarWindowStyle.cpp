// TAppBar's window style words, emulated: the creation parameters of a bar, the style bits the
// frame and caption follow, and the default rule that gives a floating bar its caption.
#include "appbar/form/AppBar.h"

#include "platform/shell/SystemMetrics.h"

using namespace appbar;

void TAppBar::CreateParams()
{
    // A form's window with its creation parameters changed for a bar: no system menu, no
    // minimise or maximise box, a tool window rather than an application window.
    FStyle = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    FStyle &= ~(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    FExStyle = WS_EX_TOOLWINDOW;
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
