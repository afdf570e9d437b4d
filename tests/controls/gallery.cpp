// Renders every control of the front panel at real size, offscreen, into one picture: the panel
// strip as the main window lays it out, then the controls' other states, then all of it magnified.
// Usage: controls_gallery <out.png>

#include "appbar/form/ZYNPanel.h"
#include "controls/Color.h"
#include "controls/HyperLabel.h"
#include "controls/LCD_Lab.h"
#include "controls/Label3D.h"
#include "controls/SpeedButton.h"
#include "controls/Stereo.h"
#include "controls/UpDown.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace
{

// Takes each of the three low bytes down to x - x * 70 / 100 in integer arithmetic: 255 gives 255
// - 178 = 77 and 128 gives 128 - 89 = 39, so clLime 0x00FF00 becomes 0x004D00. The top byte is
// dropped and no palette lookup takes place, so pass plain colours, not system ones.
constexpr TColor Dark(TColor c)
{
    TColor out = 0;
    for (int shift : {0, 8, 16}) {
        const int x = int((c >> shift) & 0xFF);
        out |= TColor(x - x * 70 / 100) << shift;
    }
    return out;
}

// Sends only the press, straight to the widget, so the control is still held down when the sheet
// is grabbed. Going past the window means that nothing has to be shown first.
void Press(QWidget* w, QPoint pos)
{
    QMouseEvent press(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

// No leave event follows, so the hovered look lasts until the grab.
void Hover(QWidget* w)
{
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)));
    QCoreApplication::sendEvent(w, &enter);
}

// The parent owns the returned label. Only the WindowText role is set on it, so it takes the other
// colours from its parent, even when the parent's palette changes later.
QLabel* Indicator(const QString& text, int px, TColor color, QRect geometry, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(px);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, ColorToQColor(color));
    label->setPalette(pal);
    label->setGeometry(geometry);
    return label;
}

// The four panels of the main window's 770 x 41 client area with one colour scheme.
QWidget* Strip(TColor lit, bool stereo, bool muted, bool alarm, QWidget* parent)
{
    const TColor dark = Dark(lit);
    auto* strip = new QWidget(parent);
    strip->resize(770, 41);
    strip->setAutoFillBackground(true);

    auto* pnlRight = new TZYNPanel(strip);
    pnlRight->setBevelOuter(TZYNPanel::TPanelBevel::bvNone);
    pnlRight->setGeometry(0, 0, 178, 41);
    // Two rows of eight: n = 1 to 8 at y 2, n = 9 to 16 at y 21, so n = 9 starts again at x 0. The
    // step of 22 is one less than the width of 23, so neighbours share a one-pixel column, and the
    // last button ends at 154 + 23 = 177, inside the panel's 178.
    for (int n = 1; n <= 16; ++n) {
        auto* b = new TStereoButton(pnlRight);
        b->setGeometry(((n - 1) % 8) * 22, n <= 8 ? 2 : 21, 23, 17);
        b->setTag(n);
        b->SetLampColor(1, lit);
        b->SetLampColor(0, dark);
        b->setIsOn(n == 3);
    }

    auto* display = new TZYNPanel(strip);
    display->setGeometry(179, 0, 221, 41);
    display->setColor(clBlack);
    display->setBevelOuter(TZYNPanel::TPanelBevel::bvNone);
    display->setBevelInner(TZYNPanel::TPanelBevel::bvLowered);
    struct Readout {
        QPoint at;
        int cells;
        int spacing;
        const char* text;
    };
    // Position, number of cells, pixel spacing and caption of each read-out. The blank that starts
    // " 88.700" takes up a cell of its own.
    for (const Readout& r : {Readout{{3, 3}, 11, 1, "09:41 PM"}, Readout{{3, 20}, 11, 1, " 88.700"},
                             Readout{{178, 25}, 5, 0, "0.100"}}) {
        auto* led = new TLCDLabel(display);
        led->setTextLength(r.cells);
        led->setPixelSpacing(r.spacing);
        led->move(r.at);
        led->setPixelOn(lit);
        led->setPixelOff(dark);
        led->setCaption(QString::fromLatin1(r.text));
    }
    // An indicator that is off is still drawn, in the dark shade, like an unlit segment; only Mute
    // is really hidden when it does not apply.
    Indicator(QStringLiteral("St"), 12, stereo ? lit : dark, QRect(157, 6, 11, 15), display);
    Indicator(QStringLiteral("Scan"), 12, dark, QRect(142, 22, 28, 15), display);
    Indicator(QStringLiteral("Mute"), 11, clRed, QRect(183, 5, 23, 14), display)->setVisible(muted);
    auto* alarmClock = new THyperLabel(display);
    alarmClock->setGeometry(141, 6, 13, 16);
    // Both colours are the same, so the clock shows the alarm state wherever the pointer is.
    alarmClock->setColorLeave(alarm ? lit : dark);
    alarmClock->setColorEnter(alarm ? lit : dark);

    auto* group = new TZYNPanel(strip);
    group->setBevelOuter(TZYNPanel::TPanelBevel::bvNone);
    // The group is 45 high in a strip of 41, so its lowest four rows are clipped by the strip.
    group->setGeometry(400, 0, 196, 45);
    (new TLabel3D(QStringLiteral("Tune"), group))->move(5, 1);
    (new TLabel3D(QStringLiteral("Scan"), group))->move(4, 24);
    (new TLabel3D(QStringLiteral("Volume"), group))->move(142, 3);
    auto* tune = new TUpDown(group);
    tune->setOrientation(TUDOrientation::udHorizontal);
    tune->setGeometry(28, 1, 107, 16);
    auto* seek = new TUpDown(group);
    seek->setOrientation(TUDOrientation::udHorizontal);
    seek->setArrowsLeft(true);
    seek->setGeometry(28, 23, 107, 16);
    (new TUpDown(group))->setGeometry(178, 1, 16, 36);

    auto* power = new TZYNPanel(strip);
    power->setBevelOuter(TZYNPanel::TPanelBevel::bvNone);
    power->setGeometry(710, 0, 60, 41);
    (new TSpeedButton(TGlyphKind::Speaker, power))->move(2, 8);
    (new TSpeedButton(TGlyphKind::Power, power))->move(32, 8);
    return strip;
}

// The states the strip does not show: pressed, disabled, captioned, hovered, held arrows.
QWidget* States(QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->resize(770, 44);
    row->setAutoFillBackground(true);
    int x = 4;
    // Puts a widget at the running x and moves x past it with a gap of 6: a button 23 wide at x 4
    // puts the next one at 33. The width is read here, so whatever decides a widget's size must be
    // set before the call.
    auto place = [&](QWidget* w, int y = 4) {
        w->move(x, y);
        x += w->width() + 6;
    };

    // The lamp is set off, on, off, on; the last two buttons are also pressed, which gives each
    // lamp setting with the button up and held.
    for (int i = 0; i < 4; ++i) {
        auto* b = new TStereoButton(row);
        b->resize(23, 17);
        b->setIsOn(i % 2 == 1);
        b->SetLampColor(1, clLime);
        b->SetLampColor(0, Dark(clLime));
        place(b, 14);
        if (i >= 2) Press(b, QPoint(5, 5));
    }
    // A wider border than the panel's leaves room for a readable caption strip.
    QFont small(QStringLiteral("Arial"));
    small.setPixelSize(10);
    small.setStyleStrategy(QFont::NoAntialias);
    auto* big = new TStereoButton(row);
    big->setFont(small);
    big->setBorder(11);
    big->setCaption(QStringLiteral("&Preset"));
    place(big);
    auto* bigOn = new TStereoButton(row);
    bigOn->setFont(small);
    bigOn->setBorder(11);
    bigOn->setCaption(QStringLiteral("&Preset"));
    bigOn->setIsOn(true);
    place(bigOn);
    Press(bigOn, QPoint(10, 10));
    auto* disabled = new TStereoButton(row);
    disabled->setFont(small);
    disabled->setBorder(11);
    disabled->setCaption(QStringLiteral("&Preset"));
    disabled->setIsOn(true);
    disabled->setEnabled(false);
    place(disabled);

    auto* vol = new TUpDown(row);
    // Only the size matters here, as place() sets the position afterwards.
    vol->setGeometry(0, 0, 16, 36);
    place(vol);
    Press(vol, QPoint(8, 4));
    auto* tune = new TUpDown(row);
    tune->setOrientation(TUDOrientation::udHorizontal);
    tune->resize(107, 16);
    place(tune, 14);
    // x 80 of 107 lies in the right half, so that side is held; the press at (8, 4) above falls in
    // the upper half of the upright control.
    Press(tune, QPoint(80, 8));
    auto* off = new TUpDown(row);
    off->setOrientation(TUDOrientation::udHorizontal);
    off->resize(60, 16);
    off->setEnabled(false);
    place(off, 14);

    // For each glyph a hovered, a pressed and a disabled button, in that order.
    for (TGlyphKind kind : {TGlyphKind::Speaker, TGlyphKind::Power}) {
        auto* hovered = new TSpeedButton(kind, row);
        place(hovered, 10);
        Hover(hovered);
        auto* pressed = new TSpeedButton(kind, row);
        place(pressed, 10);
        Press(pressed, QPoint(12, 12));
        auto* grey = new TSpeedButton(kind, row);
        grey->setEnabled(false);
        place(grey, 10);
    }

    auto* lcd = new TLCDLabel(row);
    lcd->setTextLength(11);
    lcd->setPixelOn(clLime);
    lcd->setPixelOff(Dark(clLime));
    lcd->setCaption(QStringLiteral("AM PM 0.025"));
    auto* backing = new QWidget(row);
    backing->setStyleSheet(QStringLiteral("background: black"));
    // The backing is sized from the read-out, so the read-out's length and caption are set first.
    // It is the last item of the row, so it takes x directly and does not advance it.
    backing->setGeometry(x, 4, lcd->width() + 4, 36);
    lcd->setParent(backing);
    lcd->move(2, 2);
    auto* all = new TLCDLabel(backing);
    all->setTextLength(11);
    all->setPixelSpacing(0);
    all->setPixelOn(clLime);
    all->setPixelOff(Dark(clLime));
    all->setCaption(QStringLiteral("AZaz!?@#&~"));
    all->move(2, 22);
    // right() is x + width - 1, so adding 5 leaves a margin of 4 after the backing. The first
    // width of 770 was only provisional.
    row->resize(backing->geometry().right() + 5, 44);
    return row;
}

} // namespace

int main(int argc, char** argv)
{
    // QApplication chooses its platform plugin while it is constructed, so the variable has to be
    // set before that. A value already in the environment is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Checked after QApplication has removed the options it knows from argc and argv, so argv[1]
    // is the output path. Exit code 2 means wrong usage, 1 a picture that could not be saved.
    if (argc < 2) {
        qWarning("usage: controls_gallery <out.png>");
        return 2;
    }
    QApplication::setPalette(ClassicPalette());

    QWidget sheet;
    // Three strips of 41 and their gaps of 4 start at y 4, 49 and 94, and the states row of 44
    // starts at 139. It ends at 183, which leaves 4 of the 187 rows as a margin.
    sheet.resize(778, 4 + 3 * 45 + 48);
    sheet.setAutoFillBackground(true);
    QPalette grey = sheet.palette();
    grey.setColor(QPalette::Window, QColor(96, 96, 96));
    sheet.setPalette(grey);
    Strip(clBlue, true, false, true, &sheet)->move(4, 4);
    Strip(clLime, false, true, false, &sheet)->move(4, 49);
    Strip(0x0080FF, true, false, false, &sheet)->move(4, 94);
    QWidget* states = States(&sheet);
    states->move(4, 139);
    // The states row may be wider than the strips; the sheet only grows, never shrinks.
    sheet.resize(qMax(sheet.width(), states->width() + 8), sheet.height());
    // The children inherited the sheet's dark grey window colour. Giving the direct children the
    // application palette brings back the panel colour there and below, while roles set on single
    // labels, such as the indicators' text colour, stay.
    for (QWidget* w : sheet.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->setPalette(QApplication::palette());

    const QImage real = sheet.grab().toImage();
    // The fast transformation does no smoothing, so each pixel becomes a sharp 3 x 3 block that
    // can be checked by eye.
    const QImage big = real.scaled(real.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage out(big.width(), real.height() + 8 + big.height(), QImage::Format_RGB32);
    out.fill(QColor(96, 96, 96));
    QPainter p(&out);
    p.drawImage(0, 0, real);
    p.drawImage(0, real.height() + 8, big);
    // Painting has to be finished before the image is read for saving.
    p.end();
    // No format is given, so Qt takes it from the file name's suffix.
    if (!out.save(QString::fromLocal8Bit(argv[1]))) {
        qWarning("cannot write %s", argv[1]);
        return 1;
    }
    return 0;
}
