/*
 * Builds a QMenu on demand from a tree of items and keeps the check marks under the program's
 * control. m_checked and m_enabled hold the state; addTo() copies them into an action, and the
 * setters update both. A click first runs syncGroup(), which puts the marks back to m_checked, and
 * then Click(), whose handler may change them.
 */
#include "controls/MenuItem.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

TMenuItem::TMenuItem(QObject* parent, const QString& caption, Kind kind, int groupIndex)
    : QObject(parent), m_caption(caption), m_kind(kind), m_group(groupIndex)
{
}

QAction* TMenuItem::action() const
{
    return m_action;
}

QList<TMenuItem*> TMenuItem::Items() const
{
    QList<TMenuItem*> out;
    for (QObject* o : children())
        if (auto* item = qobject_cast<TMenuItem*>(o)) out << item;
    return out;
}

QMenu* TMenuItem::Menu(QWidget* owner)
{
    // Once the menu exists, owner is ignored. If the menu is deleted, the QPointer turns null and
    // the next call builds a new one.
    if (m_menu || m_kind != Kind::Submenu) return m_menu;
    m_menu = new QMenu(m_caption, owner);
    m_menu->setObjectName(objectName());
    for (TMenuItem* item : Items())
        item->addTo(m_menu);
    return m_menu;
}

void TMenuItem::addTo(QMenu* menu)
{
    switch (m_kind) {
    case Kind::Separator:
        m_action = menu->addSeparator();
        return;
    case Kind::Submenu:
        m_action = menu->addMenu(Menu(menu));
        m_action->setEnabled(m_enabled);
        return;
    case Kind::Command:
    case Kind::Check:
    case Kind::Radio:
        break;
    }
    m_action = menu->addAction(m_caption);
    m_action->setCheckable(m_kind != Kind::Command);
    m_action->setChecked(m_checked);
    m_action->setEnabled(m_enabled);
    if (m_kind == Kind::Radio) {
        // The group only gives the radio look; the marks follow m_checked.
        const QString name = QStringLiteral("radio-group-%1").arg(m_group);
        // Found by name, so radio items with the same index share one group per menu.
        auto* group = menu->findChild<QActionGroup*>(name, Qt::FindDirectChildrenOnly);
        if (!group) {
            group = new QActionGroup(menu);
            group->setObjectName(name);
            group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        }
        group->addAction(m_action);
    }
    // setChecked() does not emit triggered, so restoring the marks cannot start another click.
    connect(m_action, &QAction::triggered, this, [this] {
        syncGroup();
        Click();
    });
}

void TMenuItem::syncGroup()
{
    // Undo what the toolkit checked by itself on the click.
    if (m_action && !m_action->actionGroup()) {
        m_action->setChecked(m_checked);
        return;
    }
    // The toolkit may have changed a sibling too: with A marked, a click on B moves the mark to B,
    // and this moves it back to A.
    for (QObject* o : parent()->children())
        if (auto* item = qobject_cast<TMenuItem*>(o))
            if (item->m_action && item->m_action->isCheckable())
                item->m_action->setChecked(item->m_checked);
}

void TMenuItem::setChecked(bool checked)
{
    // Only marking clears the others; unmarking an item can leave its group with no mark.
    if (checked && m_kind == Kind::Radio)
        for (QObject* o : parent()->children())
            if (auto* item = qobject_cast<TMenuItem*>(o))
                if (item != this && item->m_kind == Kind::Radio && item->m_group == m_group) {
                    item->m_checked = false;
                    if (item->m_action) item->m_action->setChecked(false);
                }
    m_checked = checked;
    if (m_action) m_action->setChecked(checked);
}

void TMenuItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (m_action) m_action->setEnabled(enabled);
}

void TMenuItem::Click()
{
    if (m_enabled && OnClick) OnClick();
}
