#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>

// Drawing shared by the self-painted controls; inclusive pixel runs throughout.
namespace paint
{

inline void Row(QPainter& p, int y, int x0, int x1, const QColor& c)
{
    if (x1 >= x0) p.fillRect(x0, y, x1 - x0 + 1, 1, c);
}

inline void Column(QPainter& p, int x, int y0, int y1, const QColor& c)
{
    if (y1 >= y0) p.fillRect(x, y0, 1, y1 - y0 + 1, c);
}

// A one-pixel bevel along r's edges: top row and left column in topLeft, right column and bottom
// row in bottomRight, which takes the bottom-left and top-right corners.
inline void Frame3D(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    Row(p, r.top(), r.left(), r.right() - 1, topLeft);
    Column(p, r.left(), r.top(), r.bottom() - 1, topLeft);
    Column(p, r.right(), r.top(), r.bottom(), bottomRight);
    Row(p, r.bottom(), r.left(), r.right(), bottomRight);
}

enum class Direction { Left, Right, Up, Down };

// A solid arrow whose base is `size` pixels long (odd), centred on centre.
inline void Arrow(QPainter& p, QPoint centre, Direction d, int size, const QColor& c)
{
    const int depth = (size + 1) / 2;
    for (int i = 0; i < depth; ++i) {
        const int half = i;
        const int offset = i - depth / 2;
        switch (d) {
        case Direction::Left:
            Column(p, centre.x() + offset, centre.y() - half, centre.y() + half, c);
            break;
        case Direction::Right:
            Column(p, centre.x() - offset, centre.y() - half, centre.y() + half, c);
            break;
        case Direction::Up:
            Row(p, centre.y() + offset, centre.x() - half, centre.x() + half, c);
            break;
        case Direction::Down:
            Row(p, centre.y() - offset, centre.x() - half, centre.x() + half, c);
            break;
        }
    }
}

} // namespace paint
