/*
 * Decides when a control shows its keyboard focus cue and draws the dotted frame. The owner
 * reports focus and key events, then asks shown() while painting.
 */
#include "controls/FocusCue.h"

#include "controls/Color.h"

#include <QFocusEvent>
#include <QPainter>
#include <QWidget>

void TFocusCue::focusIn(const QFocusEvent* event)
{
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
        FShown = true;
        break;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        break;
    // Focus gained in another way, such as by a click, hides the cue until a key is used.
    default:
        FShown = false;
        break;
    }
}

bool TFocusCue::shown(const QWidget& control) const
{
    // The flag outlives the loss of focus, so the focus itself is tested too.
    return FShown && control.hasFocus();
}

void TFocusCue::paint(QPainter& p, const QRect& r)
{
    paint(p, r, ColorToQColor(clWindowFrame));
}

void TFocusCue::paint(QPainter& p, const QRect& r, const QColor& ink)
{
    if (r.width() < 1 || r.height() < 1) return;
    // Dots run on round the frame, so the pattern is continuous at the corners.
    int n = 0;
    const auto dot = [&](int x, int y) {
        if (n++ % 2 == 0) p.fillRect(x, y, 1, 1, ink);
    };
    for (int x = r.left(); x <= r.right(); ++x)
        dot(x, r.top());
    // Each side starts past the corner already counted. A 4 x 3 frame thus has 10 steps and 5
    // dots.
    for (int y = r.top() + 1; y <= r.bottom(); ++y)
        dot(r.right(), y);
    for (int x = r.right() - 1; x >= r.left(); --x)
        dot(x, r.bottom());
    for (int y = r.bottom() - 1; y > r.top(); --y)
        dot(r.left(), y);
}

bool TFocusCue::pressKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}
