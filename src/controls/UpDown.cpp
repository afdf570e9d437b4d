#include "controls/UpDown.h"

#include "controls/Color.h"
#include "controls/MousePos.h"
#include "controls/Paint.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

TUpDown::TUpDown(QWidget* parent) : QWidget(parent), FRepeatTimer(new QTimer(this))
{
    FRepeatTimer->setObjectName(QStringLiteral("repeatTimer"));
    connect(FRepeatTimer, &QTimer::timeout, this, &TUpDown::repeat);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(sizeHint());
}

void TUpDown::setOrientation(TUDOrientation orientation)
{
    if (orientation == FOrientation) return;
    FOrientation = orientation;
    update();
}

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
    int position = FPosition + (which == TUDBtnType::btNext ? 1 : -1);
    if (position > FMax || position < FMin) {
        if (!FWrap) return;
        position = position > FMax ? FMin : FMax;
    }
    FPosition = position;
    emit OnClick(which);
}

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
        paint::Arrow(p, centre + QPoint(1, 1), direction, base, ColorToQColor(clBtnHighlight));
        paint::Arrow(p, centre, direction, base, shadow);
    }
}

void TUpDown::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (TUDBtnType b : {TUDBtnType::btNext, TUDBtnType::btPrev})
        drawButton(p, b, FHeld && FHeldShown && FHeldButton == b);
}

void TUpDown::mousePressEvent(QMouseEvent* event)
{
    TUDBtnType which;
    if (event->button() != Qt::LeftButton || FHeld || !ButtonAt(ClientPos(event), which)) return;
    FHeld = true;
    FHeldButton = which;
    FHeldShown = true;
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
    FHeldShown = shown;
    repaint();
}

void TUpDown::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && FHeld) endPress();
}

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
