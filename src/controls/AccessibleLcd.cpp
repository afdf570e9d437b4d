/*
 * Presents an LCD label to a screen reader as static text that can be read by character and
 * located on the screen. All text offsets refer to the trimmed caption, while the display cells
 * count from the untrimmed one; characterRect converts between the two. There is no selection.
 */
#include "controls/Accessible_p.h"
#include "controls/LCD_Lab.h"
#include "controls/LcdFont.h"

namespace accessible_p
{

LcdLabel::LcdLabel(TLCDLabel* l) : QAccessibleWidget(l, QAccessible::StaticText) {}

TLCDLabel* LcdLabel::label() const
{
    return static_cast<TLCDLabel*>(widget());
}

QString LcdLabel::text(QAccessible::Text t) const
{
    // The read-out's text is its value; its name says what it shows (set by the window).
    if (t == QAccessible::Value) return label()->Caption().trimmed();
    return QAccessibleWidget::text(t);
}

// The cast to the text base must happen here, because the caller gets an untyped pointer and that
// base lies at a different address in the object.
void* LcdLabel::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

void LcdLabel::selection(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QString LcdLabel::text(int startOffset, int endOffset) const
{
    // Offsets are clamped, and a negative end means the end of the text: for "12:45", 3 and -1
    // give "45". An end before the start gives an empty string.
    const QString all = label()->Caption().trimmed();
    startOffset = qBound(0, startOffset, int(all.size()));
    if (endOffset < 0 || endOffset > all.size()) endOffset = int(all.size());
    return all.mid(startOffset, qMax(0, endOffset - startOffset));
}

int LcdLabel::characterCount() const
{
    return int(label()->Caption().trimmed().size());
}

QRect LcdLabel::characterRect(int offset) const
{
    // Offsets count from the first shown character, which may sit after leading blanks.
    const QString caption = label()->Caption();
    int lead = 0;
    while (lead < caption.size() && caption.at(lead).isSpace())
        ++lead;
    // With the caption "  FM", offset 0 falls on cell 2. Cells beyond the display's length have no
    // rectangle.
    const int cell = offset + lead;
    if (offset < 0 || cell >= label()->TextLength()) return QRect();
    const QRect r = lcd::Layout(label()->TextLength(), label()->PixelSpacing()).cellRect(cell);
    return QRect(label()->mapToGlobal(r.topLeft()), r.size());
}

int LcdLabel::offsetAtPoint(const QPoint& point) const
{
    for (int i = 0; i < characterCount(); ++i)
        if (characterRect(i).contains(point)) return i;
    return -1;
}

QString LcdLabel::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return QString();
}

} // namespace accessible_p
