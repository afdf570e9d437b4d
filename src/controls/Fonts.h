#pragma once

#include <QFont>
#include <QString>

// The panel is laid out for Arial and MS Sans Serif. Where they are not installed their
// metric-compatible substitute is asked for by name, decided once: a family that is missing
// costs a font-fallback search for every font made with it.
QString ArialFamily();
QString SansSerifFamily();

// Decides both families: the font database's fill, a fifth of the start's work. Safe on any
// thread; a family asked for meanwhile waits for the decision.
void ChooseFamilies();

// ArialFamily() at a pixel size.
QFont ArialPx(int px);
