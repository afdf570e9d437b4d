#pragma once

#include <QFont>
#include <QString>

// The panel is laid out for Arial and MS Sans Serif. Where they are not installed their
// metric-compatible substitute is asked for by name, decided once: a family that is missing
// costs a font-fallback search for every font made with it.
QString ArialFamily();
QString SansSerifFamily();

// ArialFamily() at a pixel size.
QFont ArialPx(int px);
