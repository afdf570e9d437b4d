/*
 * Draws a row of dot-matrix cells and turns left clicks, Space and Enter into OnClick. The setters
 * schedule a paint only when a value really changes, and those that alter the geometry refit the
 * widget through applySize() first. Each use builds a Layout afresh from FTextLength and
 * FPixelSpacing, so setCaption() and paintEvent() agree on where a cell lies. Mouse and keyboard
 * each set their own flag on the press and click on the release.
 */
#include "controls/LCD_Lab.h"

#include "controls/Accessible.h"
#include "controls/LcdFont.h"
#include "controls/MousePos.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

TLCDLabel::TLCDLabel(QWidget* parent) : QWidget(parent)
{
    // paintEvent() covers the exposed area itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    applySize();
    InstallControlsAccessibility();
}

void TLCDLabel::setCaption(const QString& caption)
{
    QString text = caption;
    // Cut before the comparison below, so two texts that share their first 255 characters count as
    // the same caption.
    if (text.size() > MaxCaption) {
        qWarning("TLCDLabel: caption cut to %d characters", MaxCaption);
        text.truncate(MaxCaption);
    }
    if (text == FCaption) return;
    // Worked out while FCaption still holds the old text.
    const QList<int> changed = lcd::ChangedCells(FCaption, text, FTextLength);
    const QString old = FCaption.trimmed();
    FCaption = text;
    // A screen reader follows the read-out: the text as a whole is replaced.
    QAccessibleTextUpdateEvent textEvent(this, 0, old, FCaption.trimmed());
    QAccessible::updateAccessibility(&textEvent);
    QAccessibleValueChangeEvent value(this, FCaption.trimmed());
    QAccessible::updateAccessibility(&value);
    const lcd::Layout layout(FTextLength, FPixelSpacing);
    for (int cell : changed)
        update(layout.cellRect(cell));
}

void TLCDLabel::setPixelOn(TColor color)
{
    if (color == FPixelOn) return;
    FPixelOn = color;
    update();
}

void TLCDLabel::setPixelOff(TColor color)
{
    if (color == FPixelOff) return;
    FPixelOff = color;
    update();
}

void TLCDLabel::setTextLength(int cells)
{
    if (cells < 1) {
        qWarning("TLCDLabel: %d character cells raised to 1", cells);
        // Raised before the comparison, so asking a one-cell label for 0 cells changes nothing.
        cells = 1;
    }
    if (cells == FTextLength) return;
    FTextLength = cells;
    applySize();
    update();
}

void TLCDLabel::setPixelSpacing(int spacing)
{
    if (spacing != 0 && spacing != 1) {
        qWarning("TLCDLabel: dot spacing %d clamped to 0..1", spacing);
        spacing = qBound(0, spacing, 1);
    }
    if (spacing == FPixelSpacing) return;
    FPixelSpacing = spacing;
    applySize();
    update();
}

void TLCDLabel::applySize()
{
    setFixedSize(lcd::Layout(FTextLength, FPixelSpacing).size());
}

void TLCDLabel::paintEvent(QPaintEvent* event)
{
    const lcd::Layout layout(FTextLength, FPixelSpacing);
    const QString cells = lcd::CellText(FCaption, FTextLength);
    const QColor on = ColorToQColor(FPixelOn);
    const QColor off = ColorToQColor(FPixelOff);

    QPainter p(this);
    // The bounding rectangle can span cells that were not scheduled, but Qt clips the painter to
    // the exposed region, so those keep their dots.
    p.fillRect(event->rect(), Qt::black);
    for (int cell = 0; cell < FTextLength; ++cell) {
        // Tests the region, not its bounding rectangle: if only cells 0 and 10 changed, cells 1 to
        // 9 are skipped.
        if (!event->region().intersects(layout.cellRect(cell))) continue;
        const lcd::Glyph& glyph = lcd::GlyphOf(cells.at(cell));
        for (int row = 0; row < lcd::GlyphRows; ++row) {
            for (int column = 0; column < lcd::GlyphColumns; ++column) {
                const QPoint dot = layout.dotPos(cell, column, row);
                p.fillRect(dot.x(), dot.y(), lcd::DotSize, lcd::DotSize,
                           lcd::DotLit(glyph, column, row) ? on : off);
            }
        }
    }
    // In the border space around the cells, in the lit colour on the black face.
    if (FFocusCue.shown(*this)) TFocusCue::paint(p, rect(), on);
}

void TLCDLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) FClickPending = true;
    emit OnMouseDown(event->button(), event->modifiers(), ClientPos(event));
}

void TLCDLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is no click of its own.
    emit OnMouseDown(event->button(), event->modifiers(), ClientPos(event));
}

void TLCDLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !FClickPending) return;
    FClickPending = false;
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // letting go outside cancels the click.
    if (rect().contains(ClientPos(event))) emit OnClick();
}

namespace
{

bool IsPressKey(const QKeyEvent* event)
{
    const int k = event->key();
    return k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter;
}

} // namespace

void TLCDLabel::keyPressEvent(QKeyEvent* event)
{
    if (!IsPressKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    FFocusCue.keyUsed();
    FKeyHeld = true;
    update();
}

void TLCDLabel::keyReleaseEvent(QKeyEvent* event)
{
    if (!IsPressKey(event)) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // Auto-repeat can deliver releases while the key is still down; skipping them gives one click
    // per press.
    if (event->isAutoRepeat() || !FKeyHeld) return;
    FKeyHeld = false;
    emit OnClick();
}

void TLCDLabel::focusInEvent(QFocusEvent* event)
{
    FFocusCue.focusIn(event);
    update();
    QWidget::focusInEvent(event);
}

void TLCDLabel::focusOutEvent(QFocusEvent* event)
{
    // Drops a press in progress, so a release after the focus has come back does not click.
    FKeyHeld = false;
    update();
    QWidget::focusOutEvent(event);
}
