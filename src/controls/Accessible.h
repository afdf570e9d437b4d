#pragma once

// Makes the panel's self-painted controls known to assistive technology (screen readers): each
// gets a role, a name, its state and, for the read-outs, its text. Safe to call any number of
// times; every control's constructor calls it.
void InstallControlsAccessibility();
