/*
 * Recolours the text through the widget's own palette, whose WindowText role QLabel draws with; an
 * unchanged colour is skipped.
 */
#include "controls/Label.h"

TLabel::TLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void TLabel::setFontColor(TColor color)
{
    if (color == FFontColor) return;
    FFontColor = color;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ColorToQColor(color));
    setPalette(p);
}
