#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QWidget;

// A pop-up menu item whose check mark only its handlers set: clicking it runs OnClick and leaves
// the mark as the handler leaves it. Radio items of one GroupIndex in one menu check one another
// off.
//
// The items form a tree: a Submenu item holds the items made with it as their parent, in the
// order they were made. The toolkit's menu is made from the tree when it is first asked for, and
// until then an item keeps its caption, mark and state by itself: a menu that is never opened
// costs nothing of the toolkit's.
class TMenuItem : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Command, Check, Radio, Submenu, Separator };

    // An item of parent's menu when parent is a Submenu item; otherwise the top of a menu, owned
    // by parent.
    TMenuItem(QObject* parent, const QString& caption, Kind kind, int groupIndex = 0);

    QString Caption() const { return m_caption; }
    bool Checked() const { return m_checked; }
    void setChecked(bool checked);
    bool Enabled() const { return m_enabled; }
    // A disabled item is greyed out and cannot be chosen.
    void setEnabled(bool enabled);
    // Performs a click, as the user's click would: nothing on a disabled item.
    void Click();

    // A Submenu item's menu with all its items, made on the first call as a child of owner.
    QMenu* Menu(QWidget* owner);
    // Whether Menu() has made it.
    bool MenuMade() const { return !m_menu.isNull(); }
    // The item's action in its menu; nullptr until the menu is made.
    QAction* action() const;

    std::function<void()> OnClick;

private:
    QList<TMenuItem*> Items() const;
    void addTo(QMenu* menu);
    void syncGroup();

    QString m_caption;
    Kind m_kind;
    int m_group;
    bool m_checked = false;
    bool m_enabled = true;
    QPointer<QAction> m_action;
    QPointer<QMenu> m_menu;
};
