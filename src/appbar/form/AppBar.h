#pragma once

#include "appbar/AppBarTypes.h"
#include "appbar/BarGeometry.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <optional>
#include <vector>

class QTimer;

namespace platform
{
class SystemMetrics;
class InputState;
class Clock;
class Shell;
} // namespace platform

// A modal message box with the information icon and one OK button.
using TAppBarMessageBox =
    std::function<void(QWidget* parent, const QString& caption, const QString& text)>;

// The window-system services the bar works through. shell is the desktop's application-bar
// protocol (not owned; it must outlive the bar); without one the bar places itself as computed
// from the screen, reserves nothing and is refused auto-hide. messageBox shows the bar's
// message; when empty a QMessageBox is run.
struct TAppBarServices {
    platform::SystemMetrics& metrics;
    platform::InputState& input;
    platform::Clock& clock;
    platform::Shell* shell = nullptr;
    TAppBarMessageBox messageBox = {};
};

// The system's metrics, input state and clock, with the given shell (see platform::createShell).
TAppBarServices DefaultAppBarServices(platform::Shell* shell = nullptr);

// A top-level window that docks to a screen edge as a desktop application bar or floats as a
// small window. It draws its own sizing frame and caption and runs its own move loop, so that
// its geometry and its behaviour while dragged are the same on every desktop. A derived form
// puts its controls into ClientArea() and reacts through the virtual operations.
class TAppBar : public QWidget
{
    Q_OBJECT

public:
    explicit TAppBar(const TAppBarServices& services, QWidget* parent = nullptr);
    ~TAppBar() override;

    // Creates the bar's window state: the hide timer, the floating corner from the window
    // position, the shell registration, the first application of the edge and the posted
    // end-of-move pass. The derived form calls it from its constructor once its components
    // exist; any shell message sent before creates it first. A second call does nothing.
    void CreateBarWindow();
    // Stops the hide timer and removes the bar (ApplyEdge(abeUnknown)). The derived form calls
    // it while it still exists (close or destructor); ~TAppBar does it otherwise, then without
    // the derived form's overrides.
    void DestroyBarWindow();
    bool BarWindowCreated() const { return FCreated; }

    // The child in which the form places its controls; its geometry is the client rectangle.
    QWidget* ClientArea() const { return FClientArea; }

    // Published properties. Each is stored only, except Edge whose writer applies the edge.
    TAppBarFlags Flags() const { return FFlags; }
    void setFlags(TAppBarFlags Value) { FFlags = Value; }
    int HorzSizeInc() const { return FHorzSizeInc; }
    void setHorzSizeInc(int Value) { FHorzSizeInc = Value; }
    int VertSizeInc() const { return FVertSizeInc; }
    void setVertSizeInc(int Value) { FVertSizeInc = Value; }
    // The effective edge: the edge proposed during a user move, the current edge otherwise.
    TAppBarEdge Edge() const;
    void setEdge(TAppBarEdge Value) { ApplyEdge(Value); }
    bool AutoHide() const { return FAutoHide; }
    void setAutoHide(bool Value) { FAutoHide = Value; }
    bool AlwaysOnTop() const { return FAlwaysOnTop; }
    void setAlwaysOnTop(bool Value) { FAlwaysOnTop = Value; }
    int MinWidth() const { return FMinWidth; }
    void setMinWidth(int Value) { FMinWidth = Value; }
    int MinHeight() const { return FMinHeight; }
    void setMinHeight(int Value) { FMinHeight = Value; }
    int MaxWidth() const { return FMaxWidth; }
    void setMaxWidth(int Value) { FMaxWidth = Value; }
    int MaxHeight() const { return FMaxHeight; }
    void setMaxHeight(int Value) { FMaxHeight = Value; }
    TAppBarTaskEntry TaskEntry() const { return FTaskEntry; }
    void setTaskEntry(TAppBarTaskEntry Value) { FTaskEntry = Value; }
    // The name of the monitor the bar docks on (during a user move, the one under the pointer);
    // empty or unknown: the primary monitor. Stored only, like AutoHide: it takes effect at the
    // next application of the edge, which puts the primary's name here when the monitor named
    // is gone.
    QString Monitor() const;
    void setMonitor(const QString& Value) { FMonitor = Value; }

    // The form's outer position and size in screen pixels. The size setters are held within the
    // tracking limits (GetMinMaxInfo).
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void setLeft(int Value);
    void setTop(int Value);
    void setWidth(int Value);
    void setHeight(int Value);

    // Applying edges and placement.
    void ApplyEdge(TAppBarEdge Value);
    void ReapplyEdge();
    // One message to the shell with the record filled for this bar; Rect, when given, carries
    // the rectangle in and the shell's answer out. The shell's result (0 without a shell).
    quintptr BarMessage(quint32 Msg, TAppBarEdge Edge, qintptr LParam = 0, TRect* Rect = nullptr);
    // DockSizes := R's four numbers: the thickness at the left, top, right and bottom edge.
    void SetDockSizes(const TRect& R) { FDockSizes = R; }
    TRect DockSizes() const { return FDockSizes; }
    TRect GetFloatBounds() const { return FFloatBounds; }
    // Moves the remembered floating rectangle so its top-left corner is topLeft, size unchanged.
    void MoveFloatBoundsTo(QPoint topLeft);
    TAppBarEdge OwnAutoHideEdge();
    void ProposedRect(TAppBarEdge E, TRect& R);
    bool AutoHidePlacement(bool RevealFlag, TRect& R) const;
    void SetRevealed(bool Flag);
    // Moves the window to R, sliding for 400 ms when full-window dragging is on and R differs
    // from where it is; returns once the window is at R.
    void SlideTo(const TRect& R);
    bool ChangeStyleBits(TAppBar* Window, int Index, quint32 ClearMask, quint32 SetMask,
                         quint32 FrameFlags);
    // Every 400 ms while auto-hide is in effect (docked with AutoHide accepted) and the bar is
    // out; stopped otherwise, as a tick would change nothing, so an idle bar never wakes. A tick
    // that comes all the same does nothing unless auto-hide is in effect.
    void HideTimerTick();

    // Further state.
    TAppBarEdge CurrentEdge() const { return FEdge; }
    TAppBarEdge MoveEdge() const { return FMoveEdge; }
    bool Revealed() const { return FRevealed; }
    bool FullScreenOpen() const { return FFullScreenOpen; }
    QTimer* HideTimer() const { return FHideTimer; }
    // Whether the bar is the auto-hide bar of its (docked) edge.
    bool AutoHideInEffect() const;
    // The last z-order placement asked for (ApplyEdge step 4).
    TInsertAfter ZOrder() const { return FZOrder; }
    // The application's task-bar button as last set: shown, hidden, or never touched.
    std::optional<bool> TaskButtonShown() const { return FTaskButtonShown; }
    // The handle that identifies this bar to the shell: its native window id (on X11 the X window,
    // which the shells of other processes see as well).
    quintptr BarHandle() const;

    // The window style words (GWL_STYLE, GWL_EXSTYLE). The frame and caption follow the style
    // at the next frame change (SWP_FRAMECHANGED) or resize.
    quint32 GetWindowLong(int Index) const;
    void SetWindowLong(int Index, quint32 Value);
    TRect GetWindowRect() const;
    // SPI_GETWORKAREA: from the shell, or the toolkit's view without one.
    QRect WorkArea() const;
    // The screen's monitors, the primary one first: from the shell, or without one the screen as
    // one monitor with the toolkit's work area.
    std::vector<TMonitor> Monitors() const;
    // The monitor the bar docks on (Monitor(), or the primary one).
    TMonitor BarMonitor() const;
    // The name of the monitor the bar stands on: docked, its own; floating, the one under the
    // window's centre.
    QString MonitorStoodOn() const;
    // The client rectangle in screen coordinates.
    TRect ClientScreenRect() const;
    appbar::TFrameExtent FrameExtent() const;

    // Handlers of the window system's messages; the bar's own move loop and the shell call them.
    int HitTest(QPoint ScreenPos) const;               // WM_NCHITTEST
    void WmEnterSizeMove();                            // WM_ENTERSIZEMOVE
    void WmMoving(TRect& R, QPoint MessagePos);        // WM_MOVING
    void WmExitSizeMove();                             // WM_EXITSIZEMOVE, the end-of-move pass
    void WmSizing(int Side, TRect& R) const;           // WM_SIZING
    appbar::TTrackLimits GetMinMaxInfo() const;        // WM_GETMINMAXINFO
    void WmActivate(bool Active);                      // WM_ACTIVATE
    void WmNcMouseMove();                              // WM_NCMOUSEMOVE
    void BarCallback(quintptr WParam, qintptr LParam); // the callback message 1124
    TAppBarEdge EdgeAtCursor(QPoint P) const;
    TAppBarEdge EdgeAtPoint(TAppBarFlags AllowedFlags, QPoint P) const;

protected:
    virtual void EdgeChanged(bool DuringMove, TAppBarEdge NewEdge);
    virtual void AutoHideRefused();
    virtual void FullScreenAppChanged(bool Open);
    virtual void BarPosChanged();
    virtual void WindowArrange(bool Beginning);

    // SetWindowPos for this window: z-order, position and size as the flags allow (SWP_...),
    // the size held within the tracking limits.
    void SetWindowPos(TInsertAfter InsertAfter, int X, int Y, int Cx, int Cy, quint32 Flags);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class TDrag { None, Move, Size, CloseBox };

    // The window-creation parameters: the style words of a bar's window.
    void CreateParams();
    // Left, Top, Width and Height := R's, in that order, through the form's own properties.
    void PlaceAt(const TRect& R);
    // Between CreateBarWindow and DestroyBarWindow: the bar's window state exists.
    bool BarWindowAlive() const { return FCreated && !FDestroyed; }
    void LayoutClientArea();
    void WindowPosChanged();
    void PaintFrame(class QPainter& painter) const;
    bool HideTimerNeeded() const;
    // Gives the bar the focus on any press in its native window (again after a new one).
    void WatchPresses();
    void UpdateHideTimer();
    // Floating and in no move of its own: a move of the window then came from the window manager.
    bool FloatingAtRest() const;
    // The end-of-move pass for a floating bar that the window manager has moved elsewhere.
    void FollowForeignMove();
    // The pointer over the bar with no button held: the cursor shape, and WM_NCMOUSEMOVE outside
    // the client area.
    void Hover(QPoint ScreenPos);

    const TAppBarServices FServices;
    QWidget* FClientArea = nullptr;
    QTimer* FHideTimer = nullptr;
    QTimer* FSettleTimer = nullptr; // a floating bar moved by the window manager follows it
    QObject* FPressActivator = nullptr;
    QPointer<QWindow> FPressWatched;

    TAppBarFlags FFlags = TAppBarFlags::all();
    int FHorzSizeInc = 1;
    int FVertSizeInc = 1;
    bool FAutoHide = false;
    bool FAlwaysOnTop = true;
    int FMinWidth = 0;
    int FMinHeight = 0;
    int FMaxWidth = 0;
    int FMaxHeight = 0;
    TAppBarTaskEntry FTaskEntry = TAppBarTaskEntry::abtFloatDependent;

    TAppBarEdge FEdge = TAppBarEdge::abeFloat;
    TAppBarEdge FMoveEdge = TAppBarEdge::abeUnknown;
    TRect FDockSizes{32, 32, 32, 32};
    TRect FFloatBounds;
    bool FFullScreenOpen = false;
    // The monitor's rectangle when ProposedRect last worked out a docked strip: an auto-hide bar
    // reserves nothing, so only a change of its monitor moves it on ABN_POSCHANGED.
    TRect FDockedMonitor;
    QString FMonitor;     // the monitor docked on; empty: the primary one
    QString FMoveMonitor; // during a user move, the monitor under the pointer
    bool FRevealed = false;

    quint32 FStyle = 0;
    quint32 FExStyle = 0;
    TInsertAfter FZOrder = TInsertAfter::Top;
    std::optional<bool> FTaskButtonShown;
    bool FCreated = false;
    bool FDestroyed = false;
    int FPlacing = 0; // inside SetWindowPos: geometry events are ours

    TDrag FDrag = TDrag::None;
    int FDragCode = appbar::HTNOWHERE;
    QPoint FDragLast;
    TRect FDragRect;
    bool FCloseBoxDown = false;
};
