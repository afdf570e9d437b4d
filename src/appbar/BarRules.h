#pragma once

#include "appbar/AppBarTypes.h"

#include <optional>

// What the application of an edge does besides placing the bar: its place in the z-order and the
// application's task-bar button.
namespace appbar
{

// Above ordinary windows while AlwaysOnTop, except beneath them while a full-screen application
// is open; among them otherwise.
TInsertAfter ZOrderFor(bool alwaysOnTop, bool fullScreenOpen);

// Whether the application shows its task-bar button once edge is applied; nullopt leaves the
// button as it is (abtFloatDependent at abeUnknown).
std::optional<bool> TaskButtonFor(TAppBarTaskEntry entry, TAppBarEdge edge);

} // namespace appbar
