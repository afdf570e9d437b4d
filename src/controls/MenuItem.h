#pragma once

#include <QObject>
#include <functional>

class QAction;
class QMenu;

// A pop-up menu item whose check mark only its handlers set: clicking it runs OnClick and leaves
// the mark as the handler leaves it. Radio items of one GroupIndex under one parent menu check
// one another off.
class TMenuItem : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Command, Check, Radio };

    TMenuItem(QMenu* menu, const QString& caption, Kind kind, int groupIndex = 0);

    QAction* action() const { return m_action; }
    QString Caption() const;
    bool Checked() const { return m_checked; }
    void setChecked(bool checked);
    bool Enabled() const;
    // A disabled item is greyed out and cannot be chosen.
    void setEnabled(bool enabled);
    // Performs a click, as the user's click would: nothing on a disabled item.
    void Click();

    std::function<void()> OnClick;

private:
    void syncGroup();

    QAction* m_action;
    Kind m_kind;
    int m_group;
    bool m_checked = false;
};
