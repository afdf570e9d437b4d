/*
 * Paints a flat button from a 16 x 16 character picture and turns mouse and keyboard presses into
 * OnClick. A mouse press lives in FHeld and FHeldInside, a keyboard press in FKeyHeld, and
 * paintEvent() shows the button sunken for either. Both release paths clear their own flags and
 * repaint before they call Click(), so that press is no longer drawn when a handler runs.
 */
#include "controls/SpeedButton.h"

#include "controls/Accessible.h"
#include "controls/Color.h"
#include "controls/MousePos.h"
#include "controls/Paint.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace
{

// 16 x 16 pictures in the spirit of the era's 16-colour toolbar bitmaps.
// k black, g dark grey, w white, r red, '.' transparent.
constexpr const char* SpeakerPicture[] = {
    "................", //
    "......kk........", //
    ".....kwk......k.", //
    "....kwgk...k...k", //
    "kkkkwggk....k..k", //
    "kwwwgggk..k..k.k", //
    "kwgggggk...k.k.k", //
    "kwgggggk...k.k.k", //
    "kwgggggk...k.k.k", //
    "kwgggggk..k..k.k", //
    "kkkkkggk....k..k", //
    "....kggk...k...k", //
    ".....kgk......k.", //
    "......kk........", //
    "................", //
    "................", //
};

// Read as picture[y][x] with both running from 0 to 15, so a picture needs 16 rows of 16
// characters.
constexpr const char* PowerPicture[] = {
    ".......kk.......", //
    ".......rk.......", //
    "...kk..rk..kk...", //
    "..krk..rk..krk..", //
    ".krk...rk...krk.", //
    ".kr....rk....rk.", //
    "kr.....rk.....rk", //
    "kr.....rk.....rk", //
    "kr............rk", //
    "kr............rk", //
    ".kr..........rk.", //
    ".krk........krk.", //
    "..krkk....kkrk..", //
    "...kkrrrrrrkk...", //
    ".....kkkkkk.....", //
    "................", //
};

QColor PictureColor(char c)
{
    switch (c) {
    case 'k':
        return Qt::black;
    case 'g':
        return QColor(128, 128, 128);
    case 'w':
        return Qt::white;
    case 'r':
        return QColor(255, 0, 0);
    default:
        // An invalid colour stands for a transparent dot, which paintEvent() leaves undrawn.
        return QColor();
    }
}

} // namespace

TSpeedButton::TSpeedButton(TGlyphKind glyph, QWidget* parent) : QWidget(parent), FGlyph(glyph)
{
    setFocusPolicy(Qt::TabFocus);
    resize(sizeHint());
    InstallControlsAccessibility();
}

void TSpeedButton::keyPressEvent(QKeyEvent* event)
{
    const int k = event->key();
    if (!TFocusCue::pressKey(k)) {
        QWidget::keyPressEvent(event);
        return;
    }
    FFocusCue.keyUsed();
    // A key pressed while the mouse holds the button starts no press of its own, so letting that
    // key go does not click.
    if (!FHeld && isEnabled()) FKeyHeld = true;
    repaint();
}

void TSpeedButton::keyReleaseEvent(QKeyEvent* event)
{
    const int k = event->key();
    if (!TFocusCue::pressKey(k)) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // Auto-repeat can send releases while the key is down. FKeyHeld is also false when the press
    // was refused or the focus left in between.
    if (event->isAutoRepeat() || !FKeyHeld) return;
    FKeyHeld = false;
    repaint();
    Click();
}

void TSpeedButton::focusInEvent(QFocusEvent* event)
{
    FFocusCue.focusIn(event);
    update();
    QWidget::focusInEvent(event);
}

void TSpeedButton::focusOutEvent(QFocusEvent* event)
{
    // Leaving with the key down takes the press back, as the pointer leaving the button does.
    FKeyHeld = false;
    update();
    QWidget::focusOutEvent(event);
}

// Has no enabled check of its own: keyPressEvent() makes one before it sets FKeyHeld, and Qt sends
// a disabled widget no mouse presses.
void TSpeedButton::Click()
{
    emit OnClick();
}

void TSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    const bool down = Pressed() || FKeyHeld;
    // The sunken frame is the raised one with its two colours swapped. An enabled button that is
    // neither pressed nor hovered gets no frame.
    if (down)
        paint::Frame3D(p, r, ColorToQColor(clBtnShadow), ColorToQColor(clBtnHighlight));
    else if (FHovered && isEnabled())
        paint::Frame3D(p, r, ColorToQColor(clBtnHighlight), ColorToQColor(clBtnShadow));

    const char* const* picture = FGlyph == TGlyphKind::Speaker ? SpeakerPicture : PowerPicture;
    // At 25 x 25 the picture starts at (4, 4), as 9 / 2 rounds down, and at (5, 5) while pressed,
    // so it moves with the button.
    const QPoint origin((width() - 16) / 2 + (down ? 1 : 0), (height() - 16) / 2 + (down ? 1 : 0));
    if (isEnabled()) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (const QColor c = PictureColor(picture[y][x]); c.isValid())
                    p.fillRect(origin.x() + x, origin.y() + y, 1, 1, c);
        if (FFocusCue.shown(*this)) TFocusCue::paint(p, r.adjusted(2, 2, -2, -2));
        return;
    }
    // Greyed out as the platform does it: everything but the white parts, in shadow over a
    // highlight copy one pixel right and down.
    const QColor highlight = ColorToQColor(clBtnHighlight);
    const QColor shadow = ColorToQColor(clBtnShadow);
    // The highlight pass must come first: where the two copies overlap, the shadow has to win.
    for (const auto& [offset, ink] : {std::pair{QPoint(1, 1), highlight}, {QPoint(0, 0), shadow}})
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (picture[y][x] != '.' && picture[y][x] != 'w')
                    p.fillRect(origin.x() + offset.x() + x, origin.y() + offset.y() + y, 1, 1, ink);
}

void TSpeedButton::enterEvent(QEnterEvent* event)
{
    FHovered = true;
    update();
    QWidget::enterEvent(event);
}

void TSpeedButton::leaveEvent(QEvent* event)
{
    FHovered = false;
    update();
    QWidget::leaveEvent(event);
}

void TSpeedButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    FHeld = true;
    FHeldInside = true;
    repaint();
}

void TSpeedButton::mouseMoveEvent(QMouseEvent* event)
{
    // FHeld stays set while the pointer is outside, so dragging back in sinks the button again.
    if (!FHeld) return;
    const bool inside = rect().contains(ClientPos(event));
    // Repaints only when the pointer crosses the edge, not on each move.
    if (inside == FHeldInside) return;
    FHeldInside = inside;
    repaint();
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !FHeld) return;
    // Judged by where the release itself lies, not by FHeldInside, which tells only where the last
    // move was.
    const bool inside = rect().contains(ClientPos(event));
    FHeld = false;
    FHeldInside = false;
    repaint();
    if (inside) Click();
}

void TSpeedButton::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
        // A disabled widget gets no mouse release, so a mouse press has to end here; otherwise the
        // button would still look held once enabled again.
        if (!isEnabled()) {
            FHeld = false;
            FHeldInside = false;
        }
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
