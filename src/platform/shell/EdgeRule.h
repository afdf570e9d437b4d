#pragma once

#include "platform/shell/ShellTypes.h"

#include <optional>
#include <vector>

// How bars share a screen edge: a bar docks against the strips that the bars before it reserve
// on that edge, and beside those reserved down the sides that cross it, never over them. Both
// shells answer ABM_QUERYPOS and ABM_SETPOS with these, each from its own view of the other bars
// (registered before it, or mapped before it). Edges are ABE_LEFT .. ABE_BOTTOM; any other number
// leaves every rectangle as it is.
namespace platform
{

// area with its side at edge moved inwards to the inner side of strip, a strip reserved at that
// edge, where strip reaches further in. A strip without thickness across the edge reserves
// nothing; strip's extent along the edge is not looked at.
TRect WithoutStrip(quint32 edge, const TRect& area, const TRect& strip);

// rc pushed inwards past every strip of others that shares part of rc's extent along edge: the
// answer to ABM_QUERYPOS. others are the strips reserved at edge (in any order).
TRect PushedPast(quint32 edge, const TRect& rc, const std::vector<TRect>& others);

// strip moved inwards, keeping its thickness, until it lies against edge of area, the rectangle
// that ABM_QUERYPOS answered for it. A strip already inside area stays.
TRect StripAgainst(quint32 edge, const TRect& strip, const TRect& area);

// ABM_SETPOS: the strip a bar asks for, moved inwards with its thickness past the strips that
// others reserve at edge, as another bar may have taken the place since the bar's query.
TRect PlacedStrip(quint32 edge, const TRect& strip, const std::vector<TRect>& others);

// The strip that the desktop itself holds at edge, as its work area shows it: from screen's side
// to workArea's side there. Some window managers reserve space for their own panels without a
// strut any client can read (icewm's task bar), and only the work area knows of it. It is
// answered when no strip in listed (the struts the desktop's clients publish, on that edge)
// reaches as far in, so nothing else can account for it; an empty rectangle when the work area
// reaches the screen's side. nullopt when a listed strip reaches at least as far: a strip of the
// desktop's own could then lie beneath it unseen.
std::optional<TRect> UnlistedStrip(quint32 edge, const TRect& screen, const TRect& workArea,
                                   const std::vector<TRect>& listed);

// The two sides that cross edge: left and right for the top and bottom, top and bottom for the
// left and right. Nothing for an edge that is no side.
std::vector<quint32> SidesAcross(quint32 edge);

// rc's ends along edge moved inwards past the strips reserved at a side that crosses edge
// (crossing[i] at SidesAcross(edge)[i]), of those that share rows (at the top and bottom) or
// columns (at the sides) with probe: a bar at the top lies beside a panel down the left side
// instead of over its corner. probe is where the bar lies, or the line along rc's side at edge
// (EdgeLine) while its thickness is not known.
TRect ClearOfSides(quint32 edge, const TRect& rc, const TRect& probe,
                   const std::vector<std::vector<TRect>>& crossing);

// The one pixel line along rc's side at edge.
TRect EdgeLine(quint32 edge, const TRect& rc);

// The strip thickness pixels thick along the whole of screen's side at edge.
TRect EdgeStrip(quint32 edge, const TRect& screen, int thickness);

// A monitor's work area: monitor with each side moved inwards past the strips reserved at that
// edge (byEdge[ABE_LEFT] .. byEdge[ABE_BOTTOM]) that lie on it, so a panel on another monitor
// beside it or above it takes nothing from it. Strips that reach past the
// monitor's far side leave it empty, never inside out.
TRect MonitorWorkArea(const TRect& monitor, const std::vector<std::vector<TRect>>& byEdge);

} // namespace platform
