/*
 * Paints a bevelled panel and decides, press by press, whether the mouse belongs to it or to the
 * widget beneath. HitTest makes the choice when the first button goes down, and FHoldingPress
 * keeps it until the last button is up. In between, route accepts or ignores each event
 * accordingly; Qt passes an ignored mouse event on to the parent widget.
 */
#include "appbar/form/ZYNPanel.h"

#include "controls/MousePos.h"
#include "controls/Paint.h"

#include <QMouseEvent>
#include <QPainter>

TZYNPanel::TZYNPanel(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Qt no longer clears the background, so paintEvent has to fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TZYNPanel::setTransparent(bool transparent)
{
    if (transparent == FTransparent) return;
    FTransparent = transparent;
    // Drops a press decided under the old setting; its remaining events go to the parent.
    FHoldingPress = false;
}

void TZYNPanel::setBevelInner(TPanelBevel bevel)
{
    if (bevel == FBevelInner) return;
    FBevelInner = bevel;
    update();
}

void TZYNPanel::setBevelOuter(TPanelBevel bevel)
{
    if (bevel == FBevelOuter) return;
    FBevelOuter = bevel;
    update();
}

void TZYNPanel::setColor(TColor color)
{
    if (color == FColor) return;
    FColor = color;
    update();
}

int TZYNPanel::HitTest(QPoint panelPos) const
{
    if (!FTransparent) return HTCLIENT;
    // Later children lie on top, as the widget stack paints them.
    const QObjectList& kids = children();
    for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
        const auto* child = qobject_cast<const QWidget*>(*it);
        if (!child || child->isWindow() || !child->isVisible() || !child->isEnabled() ||
            child->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        // A child's geometry is in the panel's coordinates, as panelPos must be.
        if (child->geometry().contains(panelPos)) return HTCLIENT;
    }
    return HTTRANSPARENT;
}

void TZYNPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QRect r = rect();
    p.fillRect(r, ColorToQColor(FColor));
    const QColor shadow = ColorToQColor(clBtnShadow);
    const QColor highlight = ColorToQColor(clBtnHighlight);
    // Outer first, then inner inside it. A bvNone bevel does not shrink r, so an inner bevel alone
    // sits at the rim.
    for (TPanelBevel bevel : {FBevelOuter, FBevelInner}) {
        if (bevel == TPanelBevel::bvNone) continue;
        if (bevel == TPanelBevel::bvLowered)
            paint::Frame3D(p, r, shadow, highlight);
        else
            paint::Frame3D(p, r, highlight, shadow);
        r.adjust(1, 1, -1, -1);
    }
}

void TZYNPanel::route(QMouseEvent* event)
{
    if (FHoldingPress)
        event->accept();
    else
        event->ignore();
}

// Only the first button down decides. If the right button joins a held left one, buttons() holds
// both and differs from button(), so the earlier decision stands.
void TZYNPanel::mousePressEvent(QMouseEvent* event)
{
    // Reaching here means the press is on the panel itself or a child passed it on; either
    // way the window beneath must not see it unless the spot is empty.
    if (event->buttons() == event->button()) FHoldingPress = HitTest(ClientPos(event)) == HTCLIENT;
    route(event);
}

// Qt sends this in place of the second press, after the first release has cleared FHoldingPress,
// so it has to decide afresh.
void TZYNPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void TZYNPanel::mouseMoveEvent(QMouseEvent* event)
{
    route(event);
}

void TZYNPanel::mouseReleaseEvent(QMouseEvent* event)
{
    // Routed before the flag is cleared, so that the last release goes where its press went.
    route(event);
    if (event->buttons() == Qt::NoButton) FHoldingPress = false;
}

void TZYNPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        update();
    QFrame::changeEvent(event);
}
