#include "controls/MenuItem.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

TMenuItem::TMenuItem(QMenu* menu, const QString& caption, Kind kind, int groupIndex)
    : QObject(menu), m_action(menu->addAction(caption)), m_kind(kind), m_group(groupIndex)
{
    m_action->setCheckable(kind != Kind::Command);
    if (kind == Kind::Radio) {
        // The group only gives the radio look; the marks follow m_checked.
        const QString name = QStringLiteral("radio-group-%1").arg(groupIndex);
        auto* group = menu->findChild<QActionGroup*>(name, Qt::FindDirectChildrenOnly);
        if (!group) {
            group = new QActionGroup(menu);
            group->setObjectName(name);
            group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        }
        group->addAction(m_action);
    }
    connect(m_action, &QAction::triggered, this, [this] {
        syncGroup();
        Click();
    });
}

QString TMenuItem::Caption() const
{
    return m_action->text();
}

void TMenuItem::syncGroup()
{
    // Undo what the toolkit checked by itself on the click.
    if (!m_action->actionGroup()) {
        m_action->setChecked(m_checked);
        return;
    }
    for (QObject* o : parent()->children())
        if (auto* item = qobject_cast<TMenuItem*>(o))
            if (item->m_kind != Kind::Command) item->m_action->setChecked(item->m_checked);
}

void TMenuItem::setChecked(bool checked)
{
    if (checked && m_kind == Kind::Radio)
        for (QObject* o : parent()->children())
            if (auto* item = qobject_cast<TMenuItem*>(o))
                if (item != this && item->m_kind == Kind::Radio && item->m_group == m_group) {
                    item->m_checked = false;
                    item->m_action->setChecked(false);
                }
    m_checked = checked;
    m_action->setChecked(checked);
}

bool TMenuItem::Enabled() const
{
    return m_action->isEnabled();
}

void TMenuItem::setEnabled(bool enabled)
{
    m_action->setEnabled(enabled);
}

void TMenuItem::Click()
{
    if (Enabled() && OnClick) OnClick();
}
