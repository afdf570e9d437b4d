#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>

// The dot-matrix font and the geometry of a read-out, kept apart from painting so both can be
// checked without a window.
namespace lcd
{

constexpr int GlyphColumns = 5;
constexpr int GlyphRows = 7;
constexpr int CellGap = 2;
constexpr int BorderSpace = 1;
constexpr int DotSize = 1;

// One byte per row, top row first; bit 4 is the leftmost dot.
using Glyph = std::array<quint8, GlyphRows>;

// Every printable ASCII character (32 to 126) has its own glyph; anything else shows as a box.
const Glyph& GlyphOf(QChar c);
bool DotLit(const Glyph& glyph, int column, int row);

// Where cells and dots of a read-out lie. Dot spacing is the gap between neighbouring dots (0 or
// 1); the cells sit one pixel inside the border space on every side.
class Layout
{
public:
    Layout(int cells, int spacing) : m_cells(cells), m_spacing(spacing) {}

    int cells() const { return m_cells; }
    int spacing() const { return m_spacing; }
    QSize cellSize() const;
    QSize size() const;
    QRect cellRect(int cell) const;
    QPoint dotPos(int cell, int column, int row) const;

private:
    int m_cells;
    int m_spacing;
};

// What each of the cells shows: the text from the leftmost cell, blanks after its end, nothing of
// what lies past the last cell.
QString CellText(const QString& text, int cells);

// The cells whose glyph differs between two texts.
QList<int> ChangedCells(const QString& before, const QString& after, int cells);

} // namespace lcd
