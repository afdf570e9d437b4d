#pragma once

#include "platform/desktop/TrayIcon.h"

#include <QList>
#include <QStringList>

namespace platform
{

// A tray icon for tests: shows nothing, keeps every change that reached the notification area and
// lets the test press the right button on it.
class TrayIconFake final : public TrayIcon
{
    Q_OBJECT

public:
    explicit TrayIconFake(QObject* parent = nullptr);

    // Every change of the shown state, in order (true: added, false: removed).
    const QList<bool>& activeChanges() const { return m_activeChanges; }
    // Every tip that reached the notification area, in order, as clipped.
    const QStringList& toolTipChanges() const { return m_toolTipChanges; }
    int iconChangeCount() const { return m_iconChanges; }
    // Lets go of the changes kept so far, for a test that runs long enough to fill memory.
    void forgetChanges()
    {
        m_activeChanges.clear();
        m_toolTipChanges.clear();
    }

    // As if the user pressed the right mouse button over the icon at globalPos. Ignored, like on
    // the desktop, while the icon is not active.
    void pressRightButton(const QPoint& globalPos);

protected:
    void applyIcon(const QIcon& icon) override;
    void applyToolTip(const QString& text) override;
    void applyActive(bool active) override;

private:
    QList<bool> m_activeChanges;
    QStringList m_toolTipChanges;
    int m_iconChanges = 0;
};

} // namespace platform
