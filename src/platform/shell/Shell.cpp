/*
 * Moves a strip inwards to an area's side at one edge, keeping its thickness and its extent along
 * the edge.
 */
#include "platform/shell/Shell.h"

namespace platform
{

using namespace appbarmsg;

TRect StripAgainst(quint32 edge, const TRect& strip, const TRect& area)
{
    switch (edge) {
    case ABE_LEFT:
        if (strip.Left >= area.Left) return strip;
        return {area.Left, strip.Top, area.Left + strip.Width(), strip.Bottom};
    case ABE_TOP:
        if (strip.Top >= area.Top) return strip;
        return {strip.Left, area.Top, strip.Right, area.Top + strip.Height()};
    case ABE_RIGHT:
        if (strip.Right <= area.Right) return strip;
        // With area.Right at 1000, a strip from 980 to 1020 keeps its width of 40 and becomes 960
        // to 1000.
        return {area.Right - strip.Width(), strip.Top, area.Right, strip.Bottom};
    case ABE_BOTTOM:
        if (strip.Bottom <= area.Bottom) return strip;
        return {strip.Left, area.Bottom - strip.Height(), strip.Right, area.Bottom};
    default:
        return strip;
    }
}

} // namespace platform
