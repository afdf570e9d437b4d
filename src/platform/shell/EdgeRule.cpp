/*
 * Works out where a bar may lie at a screen edge by moving rectangle sides inwards past reserved
 * strips. WithoutStrip does the basic step for one strip; PushedPast and ClearOfSides repeat it
 * over lists, for the bar's own edge and for the crossing sides, and MonitorWorkArea does it for
 * the four edges in turn. PlacedStrip joins PushedPast to StripAgainst to keep a bar's thickness.
 * The functions share no state and depend only on their arguments.
 */
#include "platform/shell/EdgeRule.h"

#include <algorithm>

namespace platform
{

using namespace appbarmsg;

namespace
{

// Whether a and b share part of their extent along edge: columns at the top and bottom, rows at
// the sides.
bool overlapAlong(quint32 edge, const TRect& a, const TRect& b)
{
    // Ends are exclusive and the comparisons strict, so columns 0 to 100 and 100 to 200 touch
    // without overlapping.
    if (edge == ABE_TOP || edge == ABE_BOTTOM) return a.Left < b.Right && b.Left < a.Right;
    return a.Top < b.Bottom && b.Top < a.Bottom;
}

// By edge: a rectangle's side at that edge, and the side of a strip there that faces inwards.
constexpr int TRect::*kSide[4] = {&TRect::Left, &TRect::Top, &TRect::Right, &TRect::Bottom};
// Both tables are indexed by the ABE_ value, so their order must follow left 0, top 1, right 2,
// bottom 3.
constexpr int TRect::*kInner[4] = {&TRect::Right, &TRect::Bottom, &TRect::Left, &TRect::Top};

} // namespace

TRect WithoutStrip(quint32 edge, const TRect& area, const TRect& strip)
{
    // This must come before the tables are indexed, as they have four entries.
    if (edge > ABE_BOTTOM) return area;
    const bool horizontal = edge == ABE_TOP || edge == ABE_BOTTOM;
    if ((horizontal ? strip.Height() : strip.Width()) <= 0) return area;
    TRect r = area;
    int& side = r.*kSide[edge];
    const int inner = strip.*kInner[edge];
    // The side only ever moves inwards: with Top at 30, a strip ending at 20 changes nothing and
    // one ending at 45 makes it 45. Strips can therefore be applied in any order.
    side = edge == ABE_LEFT || edge == ABE_TOP ? std::max(side, inner) : std::min(side, inner);
    return r;
}

TRect PushedPast(quint32 edge, const TRect& rc, const std::vector<TRect>& others)
{
    // Only the side at edge moves, so whether a strip overlaps does not depend on the others.
    TRect r = rc;
    for (const TRect& other : others)
        if (overlapAlong(edge, rc, other)) r = WithoutStrip(edge, r, other);
    return r;
}

TRect StripAgainst(quint32 edge, const TRect& strip, const TRect& area)
{
    switch (edge) {
    case ABE_LEFT:
        if (strip.Left >= area.Left) return strip;
        // The far side is rebuilt from the width: a strip from 0 to 40 against an area starting at
        // 30 becomes 30 to 70.
        return {area.Left, strip.Top, area.Left + strip.Width(), strip.Bottom};
    case ABE_TOP:
        if (strip.Top >= area.Top) return strip;
        return {strip.Left, area.Top, strip.Right, area.Top + strip.Height()};
    case ABE_RIGHT:
        if (strip.Right <= area.Right) return strip;
        return {area.Right - strip.Width(), strip.Top, area.Right, strip.Bottom};
    case ABE_BOTTOM:
        if (strip.Bottom <= area.Bottom) return strip;
        return {strip.Left, area.Bottom - strip.Height(), strip.Right, area.Bottom};
    default:
        return strip;
    }
}

TRect PlacedStrip(quint32 edge, const TRect& strip, const std::vector<TRect>& others)
{
    // The pushed rectangle may be inside out, but only its side at edge matters. A strip from 0 to
    // 40 behind another reaching 60 is pushed to 60 to 40, and StripAgainst then gives 60 to 100.
    return StripAgainst(edge, strip, PushedPast(edge, strip, others));
}

std::optional<TRect> UnlistedStrip(quint32 edge, const TRect& screen, const TRect& workArea,
                                   const std::vector<TRect>& listed)
{
    if (edge > ABE_BOTTOM) return TRect{};
    const int inner = workArea.*kSide[edge];
    const int side = screen.*kSide[edge];
    // Counted inwards from the screen's side, so it is positive at every edge when the work area
    // is smaller there.
    const int thickness = edge == ABE_LEFT || edge == ABE_TOP ? inner - side : side - inner;
    if (thickness <= 0) return TRect{};
    for (const TRect& strip : listed) {
        const int reach = edge == ABE_LEFT || edge == ABE_TOP ? strip.*kInner[edge] - side
                                                              : side - strip.*kInner[edge];
        // With a work area starting 30 below the screen's top, a listed strip reaching 24 leaves
        // the 30 unexplained, while one reaching 30 ends the search.
        if (reach >= thickness) return std::nullopt;
    }
    return EdgeStrip(edge, screen, thickness);
}

std::vector<quint32> SidesAcross(quint32 edge)
{
    if (edge == ABE_TOP || edge == ABE_BOTTOM) return {ABE_LEFT, ABE_RIGHT};
    if (edge == ABE_LEFT || edge == ABE_RIGHT) return {ABE_TOP, ABE_BOTTOM};
    return {};
}

TRect ClearOfSides(quint32 edge, const TRect& rc, const TRect& probe,
                   const std::vector<std::vector<TRect>>& crossing)
{
    const std::vector<quint32> sides = SidesAcross(edge);
    TRect r = rc;
    // The lists pair with sides by index; the second bound lets crossing be shorter than sides.
    for (size_t i = 0; i < sides.size() && i < crossing.size(); ++i)
        for (const TRect& strip : crossing[i])
            if (overlapAlong(sides[i], probe, strip)) r = WithoutStrip(sides[i], r, strip);
    return r;
}

TRect EdgeLine(quint32 edge, const TRect& rc)
{
    switch (edge) {
    case ABE_LEFT:
        return {rc.Left, rc.Top, rc.Left + 1, rc.Bottom};
    case ABE_TOP:
        return {rc.Left, rc.Top, rc.Right, rc.Top + 1};
    case ABE_RIGHT:
        // Right is exclusive, so the last column inside rc is Right - 1.
        return {rc.Right - 1, rc.Top, rc.Right, rc.Bottom};
    case ABE_BOTTOM:
        return {rc.Left, rc.Bottom - 1, rc.Right, rc.Bottom};
    default:
        return rc;
    }
}

TRect EdgeStrip(quint32 edge, const TRect& screen, int thickness)
{
    TRect r = screen;
    switch (edge) {
    case ABE_LEFT:
        r.Right = r.Left + thickness;
        return r;
    case ABE_TOP:
        r.Bottom = r.Top + thickness;
        return r;
    case ABE_RIGHT:
        r.Left = r.Right - thickness;
        return r;
    case ABE_BOTTOM:
        r.Top = r.Bottom - thickness;
        return r;
    default:
        // Unlike the functions that adjust a rectangle, this one answers an empty rectangle for a
        // number that is no edge.
        return {};
    }
}

TRect MonitorWorkArea(const TRect& monitor, const std::vector<std::vector<TRect>>& byEdge)
{
    TRect area = monitor;
    // Each edge is tested against the area already narrowed by earlier ones. After a left strip
    // has moved Left to 50, a top strip covering only columns 0 to 50 no longer lowers Top.
    for (quint32 edge = ABE_LEFT; edge <= ABE_BOTTOM && edge < byEdge.size(); ++edge) {
        // Only strips on the monitor: one at the top of the lower of two stacked monitors
        // shares the upper one's columns but none of its rows.
        std::vector<TRect> on;
        for (const TRect& strip : byEdge[edge])
            if (strip.Left < monitor.Right && monitor.Left < strip.Right &&
                strip.Top < monitor.Bottom && monitor.Top < strip.Bottom)
                on.push_back(strip);
        area = PushedPast(edge, area, on);
    }
    // Opposite strips can push the sides past each other; raising Right to Left gives zero width
    // instead of a negative one.
    area.Right = std::max(area.Right, area.Left);
    area.Bottom = std::max(area.Bottom, area.Top);
    return area;
}

} // namespace platform
