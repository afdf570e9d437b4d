/*
 * Converts between screen rectangles and the twelve numbers of an X11 strut, in both directions.
 * StrutFor turns a strip into a strut and StripsOn turns struts back into strips; both find their
 * numbers through kSlots, so the two stay mirror images. FromStrut and ToStrut translate to and
 * from the four-value form, and CoversOtherMonitor tests how far a strut would reach. The
 * functions keep no state, and an edge above ABE_BOTTOM yields an empty result or false.
 */
#include "platform/shell/x11/X11Struts.h"

#include <algorithm>

namespace platform::x11
{

using namespace appbarmsg;

namespace
{

quint32 nonNegative(int v)
{
    return quint32(std::max(v, 0));
}

// A strut's numbers are another client's, unchecked: held to the X protocol's 16-bit
// coordinates, so that no rectangle arithmetic on them can overflow.
int clamped(qint64 v)
{
    return int(std::clamp<qint64>(v, 0, 65536));
}

// Indices of the strut's thickness and of its range for each edge.
struct Slots {
    int size, start, end;
};
// Indexed by edge in ABE_ order (left, top, right, bottom), while the strut stores left, right,
// top, bottom: hence top takes slot 2 and right slot 1.
constexpr Slots kSlots[4] = {{0, 4, 5}, {2, 8, 9}, {1, 6, 7}, {3, 10, 11}};

} // namespace

StrutPartial StrutFor(quint32 edge, const TRect& strip, QSize root)
{
    StrutPartial s;
    if (edge > ABE_BOTTOM || strip.IsEmpty()) return s;
    const Slots k = kSlots[edge];
    const bool vertical = edge == ABE_LEFT || edge == ABE_RIGHT;
    switch (edge) {
    case ABE_LEFT:
        s.v[size_t(k.size)] = nonNegative(strip.Right);
        break;
    case ABE_TOP:
        s.v[size_t(k.size)] = nonNegative(strip.Bottom);
        break;
    case ABE_RIGHT:
        // Measured from the root's far side, not the monitor's: with a root 1920 wide, a strip
        // whose Left is 1880 gives 40.
        s.v[size_t(k.size)] = nonNegative(root.width() - strip.Left);
        break;
    default:
        s.v[size_t(k.size)] = nonNegative(root.height() - strip.Top);
        break;
    }
    s.v[size_t(k.start)] = nonNegative(vertical ? strip.Top : strip.Left);
    // The strut names the last pixel covered: a strip from 0 to 1080 ends at 1079.
    s.v[size_t(k.end)] = nonNegative((vertical ? strip.Bottom : strip.Right) - 1);
    return s;
}

StrutPartial FromStrut(const std::array<quint32, 4>& strut, QSize root)
{
    StrutPartial s;
    for (size_t i = 0; i < 4; ++i)
        s.v[i] = strut[i];
    // A root without height gives 0 here, where a plain conversion of -1 would wrap to 4294967295.
    const quint32 lastY = nonNegative(root.height() - 1);
    const quint32 lastX = nonNegative(root.width() - 1);
    s.v[5] = s.v[7] = lastY;
    s.v[9] = s.v[11] = lastX;
    return s;
}

std::array<quint32, 4> ToStrut(const StrutPartial& strut)
{
    return {strut.v[0], strut.v[1], strut.v[2], strut.v[3]};
}

std::vector<TRect> StripsOn(quint32 edge, const std::vector<StrutPartial>& struts, QSize root)
{
    std::vector<TRect> strips;
    if (edge > ABE_BOTTOM) return strips;
    const Slots k = kSlots[edge];
    for (const StrutPartial& s : struts) {
        const int size = clamped(s.v[size_t(k.size)]);
        if (size == 0) continue;
        // The range's last pixel is inclusive, a rectangle's right and bottom are not.
        const int first = clamped(s.v[size_t(k.start)]);
        // Widened before adding: an end of 4294967295 would wrap to 0 in 32 bits, but here is held
        // to 65536.
        const int end = clamped(qint64(s.v[size_t(k.end)]) + 1);
        switch (edge) {
        case ABE_LEFT:
            strips.push_back({0, first, size, end});
            break;
        case ABE_TOP:
            strips.push_back({first, 0, end, size});
            break;
        case ABE_RIGHT:
            strips.push_back({root.width() - size, first, root.width(), end});
            break;
        default:
            strips.push_back({first, root.height() - size, end, root.height()});
            break;
        }
    }
    return strips;
}

bool CoversOtherMonitor(quint32 edge, const TRect& strip, QSize root,
                        const std::vector<TRect>& monitors)
{
    if (edge > ABE_BOTTOM || strip.IsEmpty()) return false;
    // The strut's rectangle: from the root window's side to the strip's inner side.
    TRect reach = strip;
    switch (edge) {
    case ABE_LEFT:
        reach.Left = 0;
        break;
    case ABE_TOP:
        reach.Top = 0;
        break;
    case ABE_RIGHT:
        reach.Right = root.width();
        break;
    default:
        reach.Bottom = root.height();
        break;
    }
    const auto meets = [](const TRect& a, const TRect& b) {
        return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
    };
    // Monitors the strip itself touches don't count. With two 1080-high monitors stacked, a top
    // strip from 1080 to 1120 reaches from 0, so it meets the upper monitor, which the strip only
    // borders.
    return std::any_of(monitors.begin(), monitors.end(),
                       [&](const TRect& m) { return meets(reach, m) && !meets(strip, m); });
}

} // namespace platform::x11
