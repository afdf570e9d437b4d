#pragma once

#include "platform/shell/ShellTypes.h"

#include <QRect>
#include <QString>
#include <memory>
#include <vector>

namespace platform
{

// The desktop's application-bar protocol (SHAppBarMessage) and the few window-manager services
// that a bar needs besides it: the work area, its place in the z-order and whether the program
// shows a task-bar button.
//
// A bar is known by its window handle, the native id of its top-level QWidget (QWidget::winId()).
// The shell answers its notifications by posting a ShellCallbackEvent to that widget, so they
// arrive through the event loop and never inside the message that caused them. Handles the
// shell does not know are ignored by SetZOrder and ShowTaskButton.
class Shell
{
public:
    Shell() = default;
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;
    virtual ~Shell() = default;

    // One message with the record in and out (the shell may change data.rc); the shell's result.
    // ABM_NEW answers 0 for a handle that is no widget or is already registered;
    // ABM_GETAUTOHIDEBAR the handle of the edge's auto-hide bar or 0; ABM_SETAUTOHIDEBAR 0 when
    // the registration is refused. The other messages answer 1.
    virtual quintptr AppBarMessage(quint32 msg, TAppBarData& data) = 0;
    // SPI_GETWORKAREA: the primary screen less the strips that bars and panels reserve (QRect
    // with its inclusive right and bottom).
    virtual QRect WorkArea() const = 0;
    // The screen's monitors, the primary one first; never empty. A bar docks at an edge of one
    // of them: ABM_QUERYPOS and ABM_SETPOS take and answer rectangles on that monitor.
    virtual std::vector<TMonitor> Monitors() const = 0;
    // SetWindowPos's insert-after for the bar: TopMost keeps it above ordinary windows, Bottom
    // puts it beneath them, NoTopMost (and Top) leaves it among them.
    virtual void SetZOrder(quintptr hWnd, TInsertAfter order) = 0;
    // ShowWindow on the application window: whether the program has a task-bar button.
    virtual void ShowTaskButton(quintptr hWnd, bool show) = 0;
    // Hands everything asked for so far to the window system at once, as a frame of an
    // animation must be seen before the program sleeps.
    virtual void Flush() = 0;
    // A short name for messages: "X11" or "simulated".
    virtual QString Name() const = 0;
};

// The shell for this session. WAVEDECK_SHELL=x11, =wayland or =simulated forces one (where its
// Qt platform runs); otherwise, on Qt's
// Wayland platform, the layer-shell bar where the compositor offers it, and on xcb the X11 shell
// where an EWMH window manager runs and the X server is not XWayland; else the simulated shell
// (offscreen, a bare X server, XWayland, a compositor without the layer shell). Never fails. When
// why is given it receives one line naming the choice and its reason, for the caller to report.
// Needs a QGuiApplication.
std::unique_ptr<Shell> createShell(QString* why = nullptr);

// Tells the toolkit, before the QGuiApplication is made, what the shells need of it.
void prepareShell();

} // namespace platform
