#pragma once

#include "platform/shell/ShellTypes.h"

#include <QSize>
#include <array>
#include <vector>

namespace platform::x11
{

// _NET_WM_STRUT_PARTIAL: left, right, top, bottom (distances from the root window's edges),
// then the first and last pixel each strip covers along its edge: left_start_y, left_end_y,
// right_start_y, right_end_y, top_start_x, top_end_x, bottom_start_x, bottom_end_x.
struct StrutPartial {
    std::array<quint32, 12> v{};

    bool IsEmpty() const { return v[0] == 0 && v[1] == 0 && v[2] == 0 && v[3] == 0; }
    bool operator==(const StrutPartial&) const = default;
};

// The strut that reserves strip at edge (ABE_...), measured from the edges of a root window of
// the given size. Nothing for an edge that is no side or an empty strip.
StrutPartial StrutFor(quint32 edge, const TRect& strip, QSize root);
// The old four-value _NET_WM_STRUT of a window: each strip along the whole of its edge.
StrutPartial FromStrut(const std::array<quint32, 4>& strut, QSize root);
// _NET_WM_STRUT, the first four values.
std::array<quint32, 4> ToStrut(const StrutPartial& strut);

// The strips that struts reserve at edge, in root coordinates, one for each strut with a thickness
// there (in the struts' order): what the edge rule pushes a bar past.
std::vector<TRect> StripsOn(quint32 edge, const std::vector<StrutPartial>& struts, QSize root);

// Whether the strut that reserves strip at edge, measured from that side of a root window of the
// given size, would also take part of a monitor other than strip's own (one that strip does not
// touch). EWMH has no strut for the inner edge of a monitor: one at the top of the lower of two
// monitors stacked one above the other reaches over the whole of the upper one.
bool CoversOtherMonitor(quint32 edge, const TRect& strip, QSize root,
                        const std::vector<TRect>& monitors);

} // namespace platform::x11
