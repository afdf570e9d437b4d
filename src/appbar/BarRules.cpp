/*
 * Stateless decisions that TAppBar::ApplyEdge takes from the bar's settings after handling the
 * edge itself.
 */
#include "appbar/BarRules.h"

namespace appbar
{

TInsertAfter ZOrderFor(bool alwaysOnTop, bool fullScreenOpen)
{
    // An open full-screen application matters only to an always-on-top bar.
    return !alwaysOnTop     ? TInsertAfter::NoTopMost
           : fullScreenOpen ? TInsertAfter::Bottom
                            : TInsertAfter::TopMost;
}

std::optional<bool> TaskButtonFor(TAppBarTaskEntry entry, TAppBarEdge edge)
{
    switch (entry) {
    case TAppBarTaskEntry::abtShow:
        return true;
    case TAppBarTaskEntry::abtHide:
        return false;
    case TAppBarTaskEntry::abtFloatDependent:
        if (edge == TAppBarEdge::abeFloat) return true;
        if (IsDocked(edge)) return false;
        return std::nullopt;
    }
    // Reached only by a value outside the enumerators above; the button then stays untouched.
    return std::nullopt;
}

} // namespace appbar
