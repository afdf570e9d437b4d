/*
 * Supplies the interfaces through which Qt's accessibility layer sees the panel's self-painted
 * controls. Once the factory is installed, Qt offers it an object's class names from the most
 * derived upwards and takes the first interface it returns. The button and caption interfaces here
 * keep no state of their own: each query reads the widget again, and an action is passed on as the
 * control's own press or click.
 */
#include "controls/Accessible.h"

#include "controls/Accessible_p.h"
#include "controls/HyperLabel.h"
#include "controls/LCD_Lab.h"
#include "controls/Label3D.h"
#include "controls/SpeedButton.h"
#include "controls/Stereo.h"
#include "controls/UpDown.h"

#include <QCoreApplication>

namespace
{

QAccessibleInterface* ControlsFactory(const QString& className, QObject* object)
{
    // The casts below rest on the class name alone, so anything that is not a widget has to be
    // turned away first.
    if (!object || !object->isWidgetType()) return nullptr;
    if (className == QLatin1String("TStereoButton"))
        return new accessible_p::StereoButton(static_cast<TStereoButton*>(object));
    if (className == QLatin1String("TSpeedButton") || className == QLatin1String("THyperLabel"))
        return new accessible_p::PlainButton(static_cast<QWidget*>(object));
    if (className == QLatin1String("TUpDown"))
        return new accessible_p::UpDown(static_cast<TUpDown*>(object));
    if (className == QLatin1String("TLCDLabel"))
        return new accessible_p::LcdLabel(static_cast<TLCDLabel*>(object));
    if (className == QLatin1String("TLabel3D"))
        return new accessible_p::Caption3D(static_cast<QWidget*>(object));
    // The panel's own top-level window (the bar) is a window to a screen reader, not an
    // anonymous filler; dialogs and menus keep Qt's own interfaces.
    auto* w = static_cast<QWidget*>(object);
    // The last test accepts only the object's own class name. Without it a base class name met on
    // the way up would also match.
    if (w->isWindow() && !w->inherits("QDialog") && !w->inherits("QMenu") &&
        className.startsWith(u'T') && className == QLatin1String(object->metaObject()->className()))
        return new QAccessibleWidget(w, QAccessible::Window);
    return nullptr;
}

} // namespace

void InstallControlsAccessibility()
{
    // The initialiser of a local static runs once, so later calls from other constructors do
    // nothing.
    static const bool installed = [] {
        QAccessible::installFactory(ControlsFactory);
        return true;
    }();
    (void)installed;
}

namespace accessible_p
{

// --- StereoButton ---

StereoButton::StereoButton(TStereoButton* b) : QAccessibleWidget(b, QAccessible::PushButton) {}

TStereoButton* StereoButton::button() const
{
    return static_cast<TStereoButton*>(widget());
}

// A name or description set on the widget wins over the derived one. Without a set name, a button
// with Tag 3 reads "Preset 3".
QString StereoButton::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
        return QCoreApplication::translate("TStereoButton", "Preset %1").arg(button()->Tag());
    case QAccessible::Description:
        if (!widget()->accessibleDescription().isEmpty()) return widget()->accessibleDescription();
        {
            // The hint holds the station's frequency; a caption on the face names the station.
            const QString frequency = button()->Hint().trimmed();
            QString caption = button()->Caption();
            // A doubled ampersand stands for a literal one and a single one marks the shortcut
            // letter. The pairs are parked as \x01 while the single ones are removed: "R&&B &One"
            // becomes "R&B One".
            caption.replace(QLatin1String("&&"), QLatin1String("\x01"))
                .remove(u'&')
                .replace(u'\x01', u'&');
            // The separator appears only when both parts exist, so neither a blank caption nor an
            // empty hint leaves a stray comma.
            if (caption.trimmed().isEmpty()) return frequency;
            return frequency.isEmpty() ? caption : caption + QLatin1String(", ") + frequency;
        }
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State StereoButton::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = button()->IsOn();
    return s;
}

QStringList StereoButton::actionNames() const
{
    return {pressAction()};
}

// Press and release are sent as a pair, so that the button is not left held down. Unknown actions
// and disabled buttons are ignored.
void StereoButton::doAction(const QString& action)
{
    if (action != pressAction() || !widget()->isEnabled()) return;
    button()->PressFromKeyboard(true);
    button()->PressFromKeyboard(false);
}

// --- Caption3D ---

QString Caption3D::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return static_cast<TLabel3D*>(widget())->Caption();
    return QAccessibleWidget::text(t);
}

// --- PlainButton ---

PlainButton::PlainButton(QWidget* w) : QAccessibleWidget(w, QAccessible::PushButton) {}

// One class serves two kinds of widget: the cast tells a speed button from the alarm clock label,
// and the glyph then tells the mute button from the power button.
QString PlainButton::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
        if (auto* b = qobject_cast<TSpeedButton*>(widget()))
            return b->Glyph() == TGlyphKind::Speaker
                       ? QCoreApplication::translate("TSpeedButton", "Mute")
                       : QCoreApplication::translate("TSpeedButton", "Turn off");
        return QCoreApplication::translate("THyperLabel", "Alarm clock");
    }
    if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty())
        return widget()->toolTip();
    return QAccessibleWidget::text(t);
}

QStringList PlainButton::actionNames() const
{
    return {pressAction()};
}

void PlainButton::doAction(const QString& action)
{
    if (action != pressAction() || !widget()->isEnabled()) return;
    // The label has no click method to call, so its signal is emitted directly, as its own key
    // handling does.
    if (auto* b = qobject_cast<TSpeedButton*>(widget()))
        b->Click();
    else if (auto* h = qobject_cast<THyperLabel*>(widget()))
        emit h->OnClick();
}

} // namespace accessible_p
