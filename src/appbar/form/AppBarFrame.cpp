// TAppBar's frame: the client area inside the frame and caption, and their painting in the
// classic three-dimensional style.
#include "appbar/form/AppBar.h"

#include "platform/shell/SystemMetrics.h"

#include <QLinearGradient>
#include <QPainter>

using namespace appbar;

namespace
{

// Classic three-dimensional colours.
const QColor kFace(0xC0, 0xC0, 0xC0);
const QColor kLight(0xDF, 0xDF, 0xDF);
const QColor kHighlight(0xFF, 0xFF, 0xFF);
const QColor kShadow(0x80, 0x80, 0x80);
const QColor kDarkShadow(0x00, 0x00, 0x00);
const QColor kActiveCaption(0x00, 0x00, 0x80);
const QColor kActiveCaptionEnd(0x10, 0x84, 0xD0);
const QColor kInactiveCaption(0x80, 0x80, 0x80);
const QColor kInactiveCaptionEnd(0xC0, 0xC0, 0xC0);

// Draws a classic raised edge: light outer top-left, dark outer bottom-right, and a second
// ring inside it.
void drawRaisedEdge(QPainter& p, const QRect& r, const QColor& outerLight, const QColor& outerDark,
                    const QColor& innerLight, const QColor& innerDark)
{
    // The top and left lines stop one pixel short, so the top-right and bottom-left corners belong
    // to the second colour. For a 10 by 10 rectangle at 0,0 the first colour covers 0 to 8 along
    // the top and left, the second all of row 9 and column 9.
    const auto ring = [&p](const QRect& q, const QColor& tl, const QColor& br) {
        p.setPen(tl);
        p.drawLine(q.topLeft(), q.topRight() - QPoint(1, 0));
        p.drawLine(q.topLeft(), q.bottomLeft() - QPoint(0, 1));
        p.setPen(br);
        p.drawLine(q.bottomLeft(), q.bottomRight());
        p.drawLine(q.topRight(), q.bottomRight());
    };
    ring(r, outerLight, outerDark);
    ring(r.adjusted(1, 1, -1, -1), innerLight, innerDark);
}

} // namespace

TRect TAppBar::ClientScreenRect() const
{
    return ClientRectOf(GetWindowRect(), FrameExtent());
}

appbar::TFrameExtent TAppBar::FrameExtent() const
{
    // Worked out from FStyle on each call, so a change of the caption bits shows in the next
    // layout, hit test or paint without any stored extent to refresh.
    return appbar::FrameExtent(FStyle, FServices.metrics);
}

void TAppBar::LayoutClientArea()
{
    // Starts from 0,0 because child geometry is relative to this widget, whereas ClientScreenRect
    // starts from the window's screen rectangle.
    const TRect client = ClientRectOf({0, 0, width(), height()}, FrameExtent());
    // A window smaller than its frame would give a negative size, so both dimensions are held at
    // zero.
    FClientArea->setGeometry(client.Left, client.Top, std::max(0, client.Width()),
                             std::max(0, client.Height()));
}

void TAppBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintFrame(painter);
}

// Paints from the back forwards: face colour over everything, then the edge, the caption band with
// its text, and the close box on top.
void TAppBar::PaintFrame(QPainter& p) const
{
    const TRect window{0, 0, width(), height()};
    const appbar::TFrameExtent f = FrameExtent();
    p.fillRect(rect(), kFace);
    // With a frame of one pixel only the dark outer ring shows, as the inner one is drawn in the
    // face colour.
    if (f.Frame >= 2)
        drawRaisedEdge(p, rect(), kLight, kDarkShadow, kHighlight, kShadow);
    else if (f.Frame == 1)
        drawRaisedEdge(p, rect(), kDarkShadow, kDarkShadow, kFace, kFace);

    const TRect caption = CaptionRect(window, f);
    // Leaving here also skips the close box, which is drawn only together with a caption.
    if (caption.Height() <= 0) return;
    const bool active = isActiveWindow();
    // The caption's last row is the face colour, separating it from the client area.
    const QRect band(caption.Left, caption.Top, caption.Width(), caption.Height() - 1);
    QLinearGradient gradient(band.topLeft(), band.topRight());
    gradient.setColorAt(0, active ? kActiveCaption : kInactiveCaption);
    gradient.setColorAt(1, active ? kActiveCaptionEnd : kInactiveCaptionEnd);
    p.fillRect(band, gradient);

    const TRect closeBox = CloseBoxRect(window, f, FStyle);
    QFont font = this->font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(active ? Qt::white : kFace);
    // Text keeps 3 pixels from the left of the band and ends 2 before the close box. With the band
    // at 4 and the box at 180, textRight is 178 and the text is 178 - 4 - 3 = 171 wide.
    const int textRight = closeBox.Width() > 0 ? closeBox.Left - 2 : band.right();
    p.drawText(
        QRect(band.left() + 3, band.top(), textRight - band.left() - 3, band.height()),
        Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
        fontMetrics().elidedText(windowTitle(), Qt::ElideRight, textRight - band.left() - 3));

    if (closeBox.Width() <= 0) return;
    const QRect box = closeBox.ToQRect();
    // Covers the caption gradient, which runs on beneath the close box.
    p.fillRect(box, kFace);
    // Pressed swaps the light and dark sides, so the box looks sunken.
    if (FCloseBoxDown)
        drawRaisedEdge(p, box, kDarkShadow, kHighlight, kShadow, kLight);
    else
        drawRaisedEdge(p, box, kHighlight, kDarkShadow, kLight, kShadow);
    // The cross: two pixels thick, nudged down and right while pressed.
    const int shift = FCloseBoxDown ? 1 : 0;
    const QRect glyph(box.left() + 4 + shift, box.top() + 3 + shift, 8, 7);
    p.setPen(QPen(kDarkShadow, 1));
    // Each diagonal is drawn twice, one pixel apart. With glyph.left() at 104, glyph.right() is
    // 111: the first pass spans 104 to 110 across the 7 rows, the second 105 to 111, filling the
    // width of 8.
    for (int i = 0; i < 2; ++i) {
        p.drawLine(glyph.left() + i, glyph.top(), glyph.right() - 1 + i, glyph.bottom());
        p.drawLine(glyph.right() - 1 + i, glyph.top(), glyph.left() + i, glyph.bottom());
    }
}
