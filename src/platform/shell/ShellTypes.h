#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QtGlobal>

// A screen rectangle in the window system's convention: Right and Bottom are exclusive, so the
// width is Right - Left. Every rectangle of the bar and its shell is one of these, never a QRect.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    // PtInRect: the right and bottom edges lie outside.
    constexpr bool Contains(QPoint p) const
    {
        return p.x() >= Left && p.x() < Right && p.y() >= Top && p.y() < Bottom;
    }
    // InflateRect: negative values shrink.
    constexpr TRect Inflated(int dx, int dy) const
    {
        return {Left - dx, Top - dy, Right + dx, Bottom + dy};
    }
    constexpr TRect Offset(int dx, int dy) const
    {
        return {Left + dx, Top + dy, Right + dx, Bottom + dy};
    }
    constexpr bool operator==(const TRect&) const = default;

    static TRect FromQRect(const QRect& r)
    {
        return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
    }
    QRect ToQRect() const { return QRect(Left, Top, Width(), Height()); }
};

// One monitor of the screen (a RandR monitor on X11): its name, which is its output's ("HDMI-1"),
// where it lies on the screen, and its work area, the monitor less the strips that bars and
// panels reserve on it.
struct TMonitor {
    QString Name;
    TRect Bounds;
    TRect WorkArea;
    bool Primary = false;

    bool operator==(const TMonitor&) const = default;
};

// Where SetWindowPos puts the window in the z-order (HWND_TOP, HWND_BOTTOM, HWND_TOPMOST,
// HWND_NOTOPMOST).
enum class TInsertAfter { Top = 0, Bottom = 1, TopMost = -1, NoTopMost = -2 };

// The shell's APPBARDATA record as a bar fills it for one message.
struct TAppBarData {
    quint32 cbSize = 36;
    quintptr hWnd = 0;
    quint32 uCallbackMessage = 1124;
    quint32 uEdge = 0;
    TRect rc;
    qintptr lParam = 0;
};

namespace platform::appbarmsg
{

// Edges as the shell numbers them; 5 (and 4) name no edge.
constexpr quint32 ABE_LEFT = 0;
constexpr quint32 ABE_TOP = 1;
constexpr quint32 ABE_RIGHT = 2;
constexpr quint32 ABE_BOTTOM = 3;

// Messages (SHAppBarMessage).
constexpr quint32 ABM_NEW = 0;
constexpr quint32 ABM_REMOVE = 1;
constexpr quint32 ABM_QUERYPOS = 2;
constexpr quint32 ABM_SETPOS = 3;
constexpr quint32 ABM_ACTIVATE = 6;
constexpr quint32 ABM_GETAUTOHIDEBAR = 7;
constexpr quint32 ABM_SETAUTOHIDEBAR = 8;
constexpr quint32 ABM_WINDOWPOSCHANGED = 9;

// Notifications, the callback message's wParam.
constexpr quint32 ABN_STATECHANGE = 0;
constexpr quint32 ABN_POSCHANGED = 1;
constexpr quint32 ABN_FULLSCREENAPP = 2;
constexpr quint32 ABN_WINDOWARRANGE = 3;

// The bar's callback message (WM_USER + 100).
constexpr quint32 WM_APPBAR_CALLBACK = 1124;

} // namespace platform::appbarmsg
