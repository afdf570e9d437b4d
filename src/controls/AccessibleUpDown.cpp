/*
 * Presents an up-down control as a spin box with two push-button children, which have no widgets
 * of their own. The parent creates each arrow on first request, keeps its id and deletes it in its
 * destructor. An arrow in turn finds its parent by id for every query, then asks the control for
 * names, geometry and clicks.
 */
#include "controls/Accessible_p.h"
#include "controls/UpDown.h"

#include <QCoreApplication>

namespace accessible_p
{

namespace
{

// The child index selects from this table and from FArrows alike, so child 0 is the Next arrow and
// child 1 the Previous one.
constexpr TUDBtnType kArrows[2] = {TUDBtnType::btNext, TUDBtnType::btPrev};

} // namespace

UpDown::UpDown(TUpDown* u) : QAccessibleWidget(u, QAccessible::SpinBox) {}

UpDown::~UpDown()
{
    // An id of zero marks an arrow that was never asked for.
    for (QAccessible::Id id : FArrows)
        if (id) QAccessible::deleteAccessibleInterface(id);
}

TUpDown* UpDown::updown() const
{
    return static_cast<TUpDown*>(widget());
}

int UpDown::childCount() const
{
    return 2;
}

QAccessibleInterface* UpDown::child(int index) const
{
    if (index < 0 || index > 1) return nullptr;
    if (!FArrows[size_t(index)]) {
        // Registering hands the arrow to Qt's cache, which returns the same object for the id from
        // then on. This keeps the child's identity stable between calls.
        auto* arrow = new UpDownArrow(const_cast<UpDown*>(this), kArrows[index]);
        FArrows[size_t(index)] = QAccessible::registerAccessibleInterface(arrow);
    }
    return QAccessible::accessibleInterface(FArrows[size_t(index)]);
}

int UpDown::indexOfChild(const QAccessibleInterface* c) const
{
    // Arrows not yet created are skipped rather than created, since the caller cannot be holding
    // one.
    for (int i = 0; i < 2; ++i)
        if (FArrows[size_t(i)] && QAccessible::accessibleInterface(FArrows[size_t(i)]) == c)
            return i;
    return -1;
}

QAccessibleInterface* UpDown::childAt(int x, int y) const
{
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface* c = child(i);
        if (c && c->rect().contains(x, y)) return c;
    }
    return nullptr;
}

QString UpDown::text(QAccessible::Text t) const
{
    if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty())
        return widget()->toolTip();
    return QAccessibleWidget::text(t);
}

// The parent is held as an id, not a pointer, so that a lookup can fail cleanly once the parent
// has left the cache. That is why the methods below check for null.
UpDownArrow::UpDownArrow(UpDown* parent, TUDBtnType which)
    : FParent(QAccessible::uniqueId(parent)), FWhich(which)
{
}

// The arrow reports no object of its own, so its validity follows the parent's.
bool UpDownArrow::isValid() const
{
    auto* p = static_cast<UpDown*>(parent());
    return p && p->isValid();
}

QWindow* UpDownArrow::window() const
{
    QAccessibleInterface* p = parent();
    return p ? p->window() : nullptr;
}

QAccessibleInterface* UpDownArrow::parent() const
{
    return QAccessible::accessibleInterface(FParent);
}

QString UpDownArrow::text(QAccessible::Text t) const
{
    auto* p = static_cast<UpDown*>(parent());
    if (!p || t != QAccessible::Name) return QString();
    const QString name = p->updown()->ArrowName(FWhich);
    if (!name.isEmpty()) return name;
    return FWhich == TUDBtnType::btNext ? QCoreApplication::translate("TUpDown", "Next")
                                        : QCoreApplication::translate("TUpDown", "Previous");
}

QRect UpDownArrow::rect() const
{
    auto* p = static_cast<UpDown*>(parent());
    if (!p) return QRect();
    TUpDown* u = p->updown();
    const QRect r = u->ButtonRect(FWhich);
    // Accessibility rectangles are in screen coordinates; childAt relies on this when it compares
    // them with a screen point.
    return QRect(u->mapToGlobal(r.topLeft()), r.size());
}

QAccessible::State UpDownArrow::state() const
{
    QAccessible::State s;
    auto* p = static_cast<UpDown*>(parent());
    if (!p) {
        s.invalid = true;
        return s;
    }
    s.disabled = !p->updown()->isEnabled();
    s.invisible = !p->updown()->isVisible();
    return s;
}

// The arrow derives from the plain interface, so actions are reachable only through this cast.
void* UpDownArrow::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList UpDownArrow::actionNames() const
{
    return {pressAction()};
}

void UpDownArrow::doAction(const QString& action)
{
    auto* p = static_cast<UpDown*>(parent());
    if (p && action == pressAction() && p->updown()->isEnabled()) p->updown()->ClickButton(FWhich);
}

} // namespace accessible_p
