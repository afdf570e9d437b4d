/*
 * Paints two arrow buttons in one widget and turns mouse presses, timer ticks and arrow keys into
 * steps of a bounded position. All three kinds of input end in ClickButton(), which asks, steps
 * and announces. The mouse and keyboard paths share FHeldButton, while FHeld and FKeyHeld tell
 * which of them is pressing; arrow keys are passed on while a mouse press lasts. Signal handlers
 * run inside ClickButton(), so the pressed look is set and painted before it is called.
 */
#include "controls/UpDown.h"

#include "controls/Accessible.h"
#include "controls/Color.h"
#include "controls/MousePos.h"
#include "controls/Paint.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

TUpDown::TUpDown(QWidget* parent) : QWidget(parent), FRepeatTimer(new QTimer(this))
{
    FRepeatTimer->setObjectName(QStringLiteral("repeatTimer"));
    connect(FRepeatTimer, &QTimer::timeout, this, &TUpDown::repeat);
    // drawButton() fills both button rectangles, which together cover the whole widget, so Qt need
    // not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::TabFocus);
    resize(sizeHint());
    InstallControlsAccessibility();
}

void TUpDown::setOrientation(TUDOrientation orientation)
{
    if (orientation == FOrientation) return;
    FOrientation = orientation;
    update();
}

// Raising the minimum past the maximum drags the maximum along, since qBound() needs an ordered
// range: 0..100 at 50 becomes 120..120 at 120 after setMin(120). No signal is raised.
void TUpDown::setMin(int min)
{
    FMin = min;
    if (FMax < FMin) FMax = FMin;
    FPosition = qBound(FMin, FPosition, FMax);
}

void TUpDown::setMax(int max)
{
    FMax = max;
    if (FMin > FMax) FMin = FMax;
    FPosition = qBound(FMin, FPosition, FMax);
}

void TUpDown::setPosition(int position)
{
    FPosition = qBound(FMin, position, FMax);
}

void TUpDown::ClickButton(TUDBtnType which)
{
    bool allow = true;
    emit OnChanging(allow);
    if (!allow) return;
    // Read only after OnChanging, so a handler's own change counts. With Wrap and 0..100, next
    // from 100 gives 101 and lands on 0.
    int position = FPosition + (which == TUDBtnType::btNext ? 1 : -1);
    if (position > FMax || position < FMin) {
        if (!FWrap) return;
        position = position > FMax ? FMin : FMax;
    }
    FPosition = position;
    emit OnClick(which);
}

// The halves meet without a gap, and an odd pixel goes to the right or lower one: at width 33
// previous gets 16 pixels and next 17.
QRect TUpDown::ButtonRect(TUDBtnType which) const
{
    const bool next = which == TUDBtnType::btNext;
    if (FOrientation == TUDOrientation::udHorizontal) {
        const int half = width() / 2;
        return next ? QRect(half, 0, width() - half, height()) : QRect(0, 0, half, height());
    }
    const int half = height() / 2;
    return next ? QRect(0, 0, width(), half) : QRect(0, half, width(), height() - half);
}

bool TUpDown::ButtonAt(QPoint pos, TUDBtnType& which) const
{
    for (TUDBtnType b : {TUDBtnType::btNext, TUDBtnType::btPrev}) {
        if (ButtonRect(b).contains(pos)) {
            which = b;
            return true;
        }
    }
    return false;
}

QSize TUpDown::sizeHint() const
{
    return FOrientation == TUDOrientation::udHorizontal ? QSize(32, 16) : QSize(16, 32);
}

void TUpDown::drawButton(QPainter& p, TUDBtnType which, bool down) const
{
    const QRect r = ButtonRect(which);
    const QColor face = ColorToQColor(clBtnFace);
    const QColor shadow = ColorToQColor(clBtnShadow);
    p.fillRect(r, face);
    if (down) {
        paint::Frame3D(p, r, shadow, shadow);
    } else {
        paint::Frame3D(p, r, palette().color(QPalette::Active, QPalette::Midlight),
                       ColorToQColor(clWindowFrame));
        paint::Frame3D(p, r.adjusted(1, 1, -1, -1), ColorToQColor(clBtnHighlight), shadow);
    }

    const bool next = which == TUDBtnType::btNext;
    paint::Direction direction;
    int base;
    if (FOrientation == TUDOrientation::udHorizontal) {
        direction = next ? paint::Direction::Right : paint::Direction::Left;
        // Odd and at most 7: a height of 10 gives 4 | 1 = 5, and a height below 6 gives a negative
        // base, so no arrow is drawn.
        base = qMin(7, (r.height() - 6) | 1);
    } else {
        direction = next ? paint::Direction::Up : paint::Direction::Down;
        base = qMin(7, (r.width() - 6) | 1);
    }
    if (base < 1) return;
    QPoint centre(r.left() + (r.width() - 1) / 2, r.top() + (r.height() - 1) / 2);
    if (down) centre += QPoint(1, 1);
    if (isEnabled()) {
        paint::Arrow(p, centre, direction, base,
                     palette().color(QPalette::Active, QPalette::ButtonText));
    } else {
        // The highlight copy goes first, so that the shadow copy covers all but its lower right
        // edge.
        paint::Arrow(p, centre + QPoint(1, 1), direction, base, ColorToQColor(clBtnHighlight));
        paint::Arrow(p, centre, direction, base, shadow);
    }
}

void TUpDown::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (TUDBtnType b : {TUDBtnType::btNext, TUDBtnType::btPrev})
        drawButton(p, b, ((FHeld && FHeldShown) || FKeyHeld) && FHeldButton == b);
    if (FFocusCue.shown(*this)) TFocusCue::paint(p, rect().adjusted(2, 2, -2, -2));
}

void TUpDown::mousePressEvent(QMouseEvent* event)
{
    TUDBtnType which;
    if (event->button() != Qt::LeftButton || FHeld || !ButtonAt(ClientPos(event), which)) return;
    FHeld = true;
    FHeldButton = which;
    FHeldShown = true;
    // Painted at once rather than through update(), because the click's handler may block before
    // the event loop can paint.
    repaint();
    ClickButton(which);
    // Started after the click: a click's handler may block (a tuning takes 400 ms), and a
    // release queued meanwhile must end the press before any repeat.
    if (FHeld) FRepeatTimer->start(RepeatDelayMs);
}

void TUpDown::mouseMoveEvent(QMouseEvent* event)
{
    if (!FHeld) return;
    const bool shown = ButtonRect(FHeldButton).contains(ClientPos(event));
    if (shown == FHeldShown) return;
    // The timer runs on while the pointer is off the arrow; repeat() merely skips the step, so
    // coming back resumes the stepping.
    FHeldShown = shown;
    repaint();
}

void TUpDown::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && FHeld) endPress();
}

// The first tick comes after 400 ms and shortens the interval to 100 ms, so a held arrow steps at
// about 0, 400, 500 and 600 ms.
void TUpDown::repeat()
{
    FRepeatTimer->setInterval(RepeatIntervalMs);
    if (FHeld && FHeldShown) ClickButton(FHeldButton);
}

void TUpDown::endPress()
{
    FRepeatTimer->stop();
    FHeld = false;
    repaint();
}

void TUpDown::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
        // A disabled widget gets no mouse release from Qt, so the press must end here or the timer
        // would go on stepping.
        if (!isEnabled() && FHeld) endPress();
        update();
        break;
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

QString TUpDown::ArrowName(TUDBtnType which) const
{
    return which == TUDBtnType::btNext ? FNextName : FPrevName;
}

void TUpDown::setArrowNames(const QString& next, const QString& prev)
{
    FNextName = next;
    FPrevName = prev;
}

namespace
{

// The arrow a key presses: the keys along the control's axis, right and up being next.
bool ArrowOfKey(TUDOrientation o, int key, TUDBtnType& which)
{
    const bool horizontal = o == TUDOrientation::udHorizontal;
    if (key == (horizontal ? Qt::Key_Right : Qt::Key_Up)) {
        which = TUDBtnType::btNext;
        return true;
    }
    if (key == (horizontal ? Qt::Key_Left : Qt::Key_Down)) {
        which = TUDBtnType::btPrev;
        return true;
    }
    return false;
}

} // namespace

void TUpDown::keyPressEvent(QKeyEvent* event)
{
    TUDBtnType which;
    if (!ArrowOfKey(FOrientation, event->key(), which) || FHeld ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        QWidget::keyPressEvent(event);
        return;
    }
    FFocusCue.keyUsed();
    // The key's own repeat steps on while it is held; the look stays pressed until it is let go.
    if (!FKeyHeld || FHeldButton != which) {
        FKeyHeld = true;
        FHeldButton = which;
        repaint();
    }
    ClickButton(which);
}

void TUpDown::keyReleaseEvent(QKeyEvent* event)
{
    TUDBtnType which;
    if (!ArrowOfKey(FOrientation, event->key(), which)) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // Key repeat can deliver releases of its own; ignoring them keeps the arrow from flickering
    // while the key is down.
    if (event->isAutoRepeat() || !FKeyHeld) return;
    FKeyHeld = false;
    repaint();
}

void TUpDown::focusInEvent(QFocusEvent* event)
{
    FFocusCue.focusIn(event);
    update();
    QWidget::focusInEvent(event);
}

void TUpDown::focusOutEvent(QFocusEvent* event)
{
    // The key's release will go to the widget that has the focus by then, so the pressed look ends
    // here.
    FKeyHeld = false;
    update();
    QWidget::focusOutEvent(event);
}
