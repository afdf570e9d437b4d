/*
 * Paints a button with a lamp and a caption, toggles FIsOn on a click and also reports raw
 * presses, moves and releases. Mouse, keyboard and the caption's accelerator letter all end in
 * Click(), which flips the state before it emits OnClick. FPressState is what is drawn, while
 * FPressHeld, FClickPending and FKeyHeld track the press under way and whether its release clicks.
 * The accelerator comes through an event filter on the top-level window, which watchWindow() moves
 * when that window changes.
 */
#include "controls/Stereo.h"

#include "controls/Accessible.h"
#include "controls/MousePos.h"
#include "controls/Paint.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace
{

constexpr int MaxCaptionDrawn = 255;

// The letter after a single "&"; "&&" stands for a literal ampersand.
QChar AcceleratorOf(const QString& caption)
{
    // In "A&&B&C" the pair at 1 and 2 is stepped over as a whole, so the "&" at 4 yields C. A lone
    // "&" at the very end has no letter after it and is ignored.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&') continue;
        if (caption.at(i + 1) != u'&') return caption.at(i + 1);
        ++i;
    }
    return QChar();
}

} // namespace

TStereoButton::TStereoButton(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is down, and OnMouseMove would miss
    // the rest.
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    resize(65, 35);
    InstallControlsAccessibility();
    watchWindow();
}

TStereoButton::~TStereoButton()
{
    if (FWatchedWindow) FWatchedWindow->removeEventFilter(this);
}

void TStereoButton::setBorder(int border)
{
    if (border == FBorder) return;
    FBorder = border;
    repaint();
}

// Index 0 is the lamp's colour while off, 1 while on, as paintEvent() picks them.
TColor TStereoButton::GetLampColor(int index) const
{
    if (index < 0 || index > 1) {
        qWarning("TStereoButton: lamp colour index %d out of 0..1", index);
        return clBlack;
    }
    return FLampColors[index];
}

void TStereoButton::SetLampColor(int index, TColor color)
{
    if (index < 0 || index > 1) {
        qWarning("TStereoButton: lamp colour index %d out of 0..1", index);
        return;
    }
    FLampColors[index] = color;
    repaint();
}

void TStereoButton::setIsOn(bool on)
{
    if (on == FIsOn) return;
    FIsOn = on;
    repaint();
    // The flags set here name what changed, not its new value, so checked is true for switching
    // off as well.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void TStereoButton::setCaption(const QString& caption)
{
    if (caption == FCaption) return;
    FCaption = caption;
    update();
}

void TStereoButton::setHint(const QString& hint)
{
    const bool changed = hint != FHint;
    FHint = hint;
    // FHint is kept while hints are hidden, so setShowHint(true) can bring it back. Only the
    // accessibility event below depends on a changed text.
    setToolTip(FShowHint ? FHint : QString());
    if (!changed) return;
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void TStereoButton::setShowHint(bool show)
{
    FShowHint = show;
    setToolTip(FShowHint ? FHint : QString());
}

void TStereoButton::Click()
{
    // Toggled first, so a handler that reads the state finds the new one.
    setIsOn(!FIsOn);
    emit OnClick();
}

bool TStereoButton::DialogChar(QChar ch)
{
    const QChar accel = AcceleratorOf(FCaption);
    // Upper and lower case match alike. False tells eventFilter() to let the key travel on.
    if (accel.isNull() || !isEnabled() || accel.toUpper() != ch.toUpper()) return false;
    Click();
    return true;
}

void TStereoButton::paintEvent(QPaintEvent*)
{
    const int W = width();
    const int H = height();
    const int B = FBorder;
    const bool down = FPressState == TButtonState::bsDown;
    const QColor frame = ColorToQColor(clWindowFrame);
    const QColor face = ColorToQColor(clBtnFace);
    const QColor shadow = ColorToQColor(clBtnShadow);
    const QColor highlight = ColorToQColor(clBtnHighlight);

    QPainter p(this);
    p.fillRect(rect(), frame);
    p.fillRect(1, 1, W - 2, H - 2, face);

    // Raised, the button has two light rows on top and two dark ones at the bottom; pressed, two
    // dark rows on top and a single light one at the bottom.
    const QColor topBevel = down ? shadow : highlight;
    paint::Row(p, 1, 1, W - 2, topBevel);
    paint::Row(p, 2, 2, W - 3, topBevel);
    if (down) {
        paint::Row(p, H - 2, 1, W - 2, highlight);
    } else {
        paint::Row(p, H - 2, 1, W - 2, shadow);
        paint::Row(p, H - 3, 2, W - 3, shadow);
    }

    // L, R, T and Bot are the inclusive edges of the lamp's bevel. At 65 x 35 with a border of 8
    // they are 8, 57, 8 and 27; pressed, T and Bot become 9 and 28, so the lamp moves down a
    // pixel.
    const int L = B;
    const int R = W - B;
    const int T = B + (down ? 1 : 0);
    const int Bot = H - B + (down ? 1 : 0);
    paint::Row(p, T, L, R, shadow);
    paint::Column(p, L, T + 1, Bot - 1, shadow);
    paint::Row(p, Bot, L, R, highlight);
    paint::Column(p, R, T + 1, Bot, highlight);

    const QColor fill = isEnabled() ? ColorToQColor(FLampColors[FIsOn ? 1 : 0]) : face;
    // The fill lies strictly inside the bevel: 48 x 18 pixels in that example. A border of 17 at
    // height 35 puts T at 17 and Bot at 18, which leaves no inside to fill.
    if (R - L >= 2 && Bot - T >= 2) p.fillRect(L + 1, T + 1, R - L - 1, Bot - T - 1, fill);

    if (FFocusCue.shown(*this)) TFocusCue::paint(p, rect().adjusted(3, 3, -3, -3));

    if (FCaption.isEmpty()) return;
    // The caption gets what lies below the lamp. At height 35 with a border of 8 that is rows 27
    // to 34, and 29 to 35 when pressed, since Bot already carries one pixel of the shift.
    const int stripTop = Bot + (down ? 1 : 0);
    const QRect strip(0, stripTop, W, H + (down ? 1 : 0) - stripTop);
    const QString text = FCaption.left(MaxCaptionDrawn);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    p.setFont(font());
    if (isEnabled()) {
        p.setClipRect(strip);
        p.setPen(palette().color(QPalette::Active, QPalette::WindowText));
        p.drawText(strip, flags, text);
    } else {
        // The light copy is drawn first and the shadow text over it, each clipped to its own
        // strip.
        const QRect offset = strip.translated(1, 1);
        p.setClipRect(offset);
        p.setPen(highlight);
        p.drawText(offset, flags, text);
        p.setClipRect(strip);
        p.setPen(shadow);
        p.drawText(strip, flags, text);
    }
}

void TStereoButton::press(QMouseEvent* event, bool doubleClick)
{
    // Sent for each mouse button and before the press takes effect, so a handler still finds the
    // old press state.
    emit OnMouseDown(event->button(), event->modifiers(), doubleClick, ClientPos(event));
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    // The second press of a double click sinks the button but does not toggle it on release.
    FClickPending = !doubleClick;
    setPressState(TButtonState::bsDown);
    FPressHeld = true;
}

void TStereoButton::mousePressEvent(QMouseEvent* event)
{
    press(event, false);
}

void TStereoButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    press(event, true);
}

void TStereoButton::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = ClientPos(event);
    emit OnMouseMove(event->buttons(), event->modifiers(), pos);
    if (!FPressHeld) return;
    // Outside, the button rises but FPressHeld stays set, so coming back sinks it again.
    setPressState(rect().contains(pos) ? TButtonState::bsDown : TButtonState::bsUp);
}

void TStereoButton::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = ClientPos(event);
    // The order is click, OnMouseUp, then the button rises, so handlers of both signals run before
    // it is drawn up. PressFromKeyboard() keeps the same order.
    if (event->button() == Qt::LeftButton && FClickPending) {
        FClickPending = false;
        if (rect().contains(pos)) Click();
    }
    emit OnMouseUp(event->button(), event->modifiers(), pos);
    // Also false when a handler above has disabled the button, as changeEvent() has then ended the
    // press already.
    if (!FPressHeld) return;
    FPressHeld = false;
    FPressState = TButtonState::bsUp;
    repaint();
}

void TStereoButton::PressFromKeyboard(bool down)
{
    // A key has no position, so the signals carry the button's middle: (32, 17) at 65 x 35.
    const QPoint middle(width() / 2, height() / 2);
    if (down) {
        // Repeated presses of a held key stop at FKeyHeld, and a mouse press in progress keeps the
        // keyboard out.
        if (FKeyHeld || FPressHeld || !isEnabled()) return;
        emit OnMouseDown(Qt::LeftButton, Qt::NoModifier, false, middle);
        FKeyHeld = true;
        setPressState(TButtonState::bsDown);
        return;
    }
    // Nothing to end if the press was refused or focusOutEvent() has already finished it.
    if (!FKeyHeld) return;
    FKeyHeld = false;
    Click();
    emit OnMouseUp(Qt::LeftButton, Qt::NoModifier, middle);
    setPressState(TButtonState::bsUp);
}

void TStereoButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        FFocusCue.keyUsed();
        // A held key repeats; the button stays down until it is let go, as it does for the mouse.
        // The press itself is told by the button's state, not by the event's repeat flag, which
        // the X connection can set on a first press that follows another key closely.
        PressFromKeyboard(true);
        update();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TStereoButton::keyReleaseEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A repeat's release would end the press and toggle the button again and again while the
        // key is held.
        if (!event->isAutoRepeat()) PressFromKeyboard(false);
        return;
    default:
        QWidget::keyReleaseEvent(event);
    }
}

void TStereoButton::focusInEvent(QFocusEvent* event)
{
    FFocusCue.focusIn(event);
    update();
    QWidget::focusInEvent(event);
}

void TStereoButton::focusOutEvent(QFocusEvent* event)
{
    // A key held while the focus leaves ends the press where it is, as a release would.
    PressFromKeyboard(false);
    update();
    QWidget::focusOutEvent(event);
}

void TStereoButton::setPressState(TButtonState state)
{
    if (state == FPressState) return;
    FPressState = state;
    repaint();
}

void TStereoButton::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
        if (!isEnabled()) {
            // A disabled widget hears no release, so a press in progress ends here.
            FPressHeld = false;
            FClickPending = false;
            FPressState = TButtonState::bsUp;
        }
        update();
        break;
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::StyleChange:
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

bool TStereoButton::event(QEvent* event)
{
    // The top-level window is known for sure only once the widget is placed and shown.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) watchWindow();
    return QWidget::event(event);
}

bool TStereoButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FWatchedWindow && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys without text, such as the arrows, fail the length test. A plain "m" clicks a button
        // captioned "&Mono", and returning true keeps the key from the window itself.
        if (text.size() == 1 && DialogChar(text.at(0))) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TStereoButton::watchWindow()
{
    QWidget* top = window();
    // window() returns the widget itself while it has no parent; then there is nothing to watch.
    if (top == this) top = nullptr;
    if (top == FWatchedWindow) return;
    // The old window is let go first, or keys typed there would still click this button.
    if (FWatchedWindow) FWatchedWindow->removeEventFilter(this);
    FWatchedWindow = top;
    if (FWatchedWindow) FWatchedWindow->installEventFilter(this);
}
