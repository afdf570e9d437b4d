/*
 * Draws a small alarm clock that acts as a button for mouse and keyboard. Hovering switches the
 * ink between two colours, and a completed left click or a press and release of Space or Enter
 * emits OnClick. Both ways arm a flag on the press and clear it before emitting, so a release
 * without its press does nothing.
 */
#include "controls/HyperLabel.h"

#include "controls/Accessible.h"
#include "controls/MousePos.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace
{

// A clock face at three o'clock on a 13 x 13 grid, with two bells on top and two feet so that it
// reads as an alarm clock even this small.
constexpr const char* ClockFace[] = {
    ".............", //
    ".##.......##.", //
    "##..#####..##", //
    "#..#.....#..#", //
    "..#...#...#..", //
    ".#....#....#.", //
    ".#....#....#.", //
    ".#....####.#.", //
    ".#.........#.", //
    ".#.........#.", //
    "..#.......#..", //
    "...#.....#...", //
    "..#.#####.#..", //
};
// Must match the rows and the row length of ClockFace, since the paint loops index the pattern
// with it.
constexpr int FaceSize = 13;

} // namespace

THyperLabel::THyperLabel(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Tab alone gives it the focus; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    resize(13, 16);
    InstallControlsAccessibility();
}

void THyperLabel::setColorEnter(TColor color)
{
    FColorEnter = color;
    // The colour in use changes at once only if it is the one that applies now; otherwise it waits
    // for the mouse to enter or leave.
    if (FMouseInside) setFontColor(color);
}

void THyperLabel::setColorLeave(TColor color)
{
    FColorLeave = color;
    if (!FMouseInside) setFontColor(color);
}

void THyperLabel::setFontColor(TColor color)
{
    if (color == FFontColor) return;
    FFontColor = color;
    update();
}

void THyperLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor ink = ColorToQColor(FFontColor);
    // Centres the face: at the initial 13 x 16 it starts at 0, 1.
    const int left = (width() - FaceSize) / 2;
    const int top = (height() - FaceSize) / 2;
    for (int y = 0; y < FaceSize; ++y) {
        for (int x = 0; x < FaceSize; ++x) {
            if (ClockFace[y][x] == '#') p.fillRect(left + x, top + y, 1, 1, ink);
        }
    }
    // The face sits on the black display: the cue takes the face's colour.
    if (FFocusCue.shown(*this)) TFocusCue::paint(p, rect(), ink);
}

void THyperLabel::enterEvent(QEnterEvent* event)
{
    FMouseInside = true;
    setFontColor(FColorEnter);
    QWidget::enterEvent(event);
}

void THyperLabel::leaveEvent(QEvent* event)
{
    FMouseInside = false;
    setFontColor(FColorLeave);
    QWidget::leaveEvent(event);
}

void THyperLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) FClickPending = true;
}

void THyperLabel::mouseDoubleClickEvent(QMouseEvent*)
{
    // Qt sends a double click in place of the second press. Clearing the flag makes the release
    // after it do nothing, so a double click emits OnClick once.
    FClickPending = false;
}

void THyperLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !FClickPending) return;
    FClickPending = false;
    // Letting go outside the label cancels the click.
    if (rect().contains(ClientPos(event))) emit OnClick();
}

void THyperLabel::keyPressEvent(QKeyEvent* event)
{
    const int k = event->key();
    if (!TFocusCue::pressKey(k)) {
        QWidget::keyPressEvent(event);
        return;
    }
    FFocusCue.keyUsed();
    // The press only arms the key; the click comes with the release, as with the mouse.
    FKeyHeld = true;
    update();
}

void THyperLabel::keyReleaseEvent(QKeyEvent* event)
{
    const int k = event->key();
    if (!TFocusCue::pressKey(k)) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // A key held down can produce repeated releases, which must not count as clicks. A release
    // whose press went to another control is ignored as well.
    if (event->isAutoRepeat() || !FKeyHeld) return;
    FKeyHeld = false;
    emit OnClick();
}

void THyperLabel::focusInEvent(QFocusEvent* event)
{
    FFocusCue.focusIn(event);
    update();
    QWidget::focusInEvent(event);
}

void THyperLabel::focusOutEvent(QFocusEvent* event)
{
    // Losing the focus while the key is down drops the pending click.
    FKeyHeld = false;
    update();
    QWidget::focusOutEvent(event);
}
