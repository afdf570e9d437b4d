#pragma once

#include "platform/shell/ShellTypes.h"

#include <QtGlobal>
#include <initializer_list>

// Edge ordinals 0..3 are handed to the shell as they are (ABE_LEFT .. ABE_BOTTOM).
enum class TAppBarEdge {
    abeLeft = 0,
    abeTop = 1,
    abeRight = 2,
    abeBottom = 3,
    abeUnknown = 4,
    abeFloat = 5
};

enum class TAppBarFlag { abfAllowLeft, abfAllowTop, abfAllowRight, abfAllowBottom, abfAllowFloat };

// A set of TAppBarFlag held in one byte, bit (1 << ordinal): 0x01 left .. 0x10 float.
class TAppBarFlags
{
public:
    constexpr TAppBarFlags() = default;
    constexpr TAppBarFlags(std::initializer_list<TAppBarFlag> flags)
    {
        for (TAppBarFlag f : flags)
            m_bits |= bit(f);
    }
    static constexpr TAppBarFlags fromByte(quint8 bits)
    {
        TAppBarFlags f;
        f.m_bits = bits & 0x1F;
        return f;
    }
    static constexpr TAppBarFlags all() { return fromByte(0x1F); }

    constexpr quint8 toByte() const { return m_bits; }
    constexpr bool contains(TAppBarFlag f) const { return (m_bits & bit(f)) != 0; }
    constexpr TAppBarFlags& insert(TAppBarFlag f)
    {
        m_bits |= bit(f);
        return *this;
    }
    constexpr TAppBarFlags& remove(TAppBarFlag f)
    {
        m_bits &= ~bit(f);
        return *this;
    }
    constexpr bool operator==(const TAppBarFlags&) const = default;

private:
    static constexpr quint8 bit(TAppBarFlag f) { return quint8(1u << int(f)); }
    quint8 m_bits = 0;
};

enum class TAppBarTaskEntry { abtShow = 0, abtHide = 1, abtFloatDependent = 2 };

// The window system's constants that the bar speaks in.
namespace appbar
{

// Whether e is one of the four screen edges (not unknown, not floating).
constexpr bool IsDocked(TAppBarEdge e)
{
    return e == TAppBarEdge::abeLeft || e == TAppBarEdge::abeTop || e == TAppBarEdge::abeRight ||
           e == TAppBarEdge::abeBottom;
}

// Hit-test codes (WM_NCHITTEST answers).
constexpr int HTTRANSPARENT = -1;
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;
constexpr int HTSYSMENU = 3;
constexpr int HTLEFT = 10;
constexpr int HTRIGHT = 11;
constexpr int HTTOP = 12;
constexpr int HTTOPLEFT = 13;
constexpr int HTTOPRIGHT = 14;
constexpr int HTBOTTOM = 15;
constexpr int HTBOTTOMLEFT = 16;
constexpr int HTBOTTOMRIGHT = 17;
constexpr int HTBORDER = 18;
constexpr int HTCLOSE = 20;

// WM_SIZING sides.
constexpr int WMSZ_LEFT = 1;
constexpr int WMSZ_RIGHT = 2;
constexpr int WMSZ_TOP = 3;
constexpr int WMSZ_TOPLEFT = 4;
constexpr int WMSZ_TOPRIGHT = 5;
constexpr int WMSZ_BOTTOM = 6;
constexpr int WMSZ_BOTTOMLEFT = 7;
constexpr int WMSZ_BOTTOMRIGHT = 8;

// Window-long indices and style bits.
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr quint32 WS_CAPTION = 0x00C00000; // WS_BORDER | WS_DLGFRAME
constexpr quint32 WS_BORDER = 0x00800000;
constexpr quint32 WS_SYSMENU = 0x00080000;
constexpr quint32 WS_THICKFRAME = 0x00040000;
constexpr quint32 WS_MINIMIZEBOX = 0x00020000;
constexpr quint32 WS_MAXIMIZEBOX = 0x00010000;
constexpr quint32 WS_EX_TOOLWINDOW = 0x00000080;
constexpr quint32 WS_EX_APPWINDOW = 0x00040000;

// SetWindowPos flags.
constexpr quint32 SWP_NOSIZE = 0x0001;
constexpr quint32 SWP_NOMOVE = 0x0002;
constexpr quint32 SWP_NOZORDER = 0x0004;
constexpr quint32 SWP_NOACTIVATE = 0x0010;
constexpr quint32 SWP_FRAMECHANGED = 0x0020;

// Shell application-bar messages and notifications, as the shell layer numbers them.
using platform::appbarmsg::ABM_ACTIVATE;
using platform::appbarmsg::ABM_GETAUTOHIDEBAR;
using platform::appbarmsg::ABM_NEW;
using platform::appbarmsg::ABM_QUERYPOS;
using platform::appbarmsg::ABM_REMOVE;
using platform::appbarmsg::ABM_SETAUTOHIDEBAR;
using platform::appbarmsg::ABM_SETPOS;
using platform::appbarmsg::ABM_WINDOWPOSCHANGED;
using platform::appbarmsg::ABN_FULLSCREENAPP;
using platform::appbarmsg::ABN_POSCHANGED;
using platform::appbarmsg::ABN_STATECHANGE;
using platform::appbarmsg::ABN_WINDOWARRANGE;
using platform::appbarmsg::WM_APPBAR_CALLBACK;

} // namespace appbar
