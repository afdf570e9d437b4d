/*
 * Draws a caption twice for an engraved look and keeps the widget just large enough for both
 * copies. The constructor, a new caption and a font change all resize to sizeHint(), which
 * measures the text in the current font.
 */
#include "controls/Label3D.h"

#include "controls/Color.h"

#include <QEvent>
#include <QFontMetrics>

#include "controls/Fonts.h"
#include <QPainter>

namespace
{

QFont CaptionFont()
{
    QFont f(ArialFamily());
    f.setPixelSize(9);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

} // namespace

TLabel3D::TLabel3D(const QString& caption, QWidget* parent) : QWidget(parent), FCaption(caption)
{
    setFont(CaptionFont());
    resize(sizeHint());
}

void TLabel3D::setCaption(const QString& caption)
{
    if (caption == FCaption) return;
    FCaption = caption;
    resize(sizeHint());
    update();
}

QSize TLabel3D::sizeHint() const
{
    const QFontMetrics fm(font());
    // The extra pixel each way holds the shifted copy: a text of 40 x 11 gives 41 x 12.
    return QSize(fm.horizontalAdvance(FCaption) + 1, fm.height() + 1);
}

void TLabel3D::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    const QRect text = rect().adjusted(0, 0, -1, -1);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    // The highlight goes first so that the shadow text lies over it.
    p.setPen(ColorToQColor(clBtnHighlight));
    p.drawText(text.translated(1, 1), flags, FCaption);
    p.setPen(ColorToQColor(clBtnShadow));
    p.drawText(text, flags, FCaption);
}

void TLabel3D::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) resize(sizeHint());
    QWidget::changeEvent(event);
}
