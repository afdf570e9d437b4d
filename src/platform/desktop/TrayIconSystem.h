#pragma once

#include "platform/desktop/TrayIcon.h"

#include <QSystemTrayIcon>

namespace platform
{

// The icon in the desktop's notification area, through QSystemTrayIcon.
//
// QSystemTrayIcon reports a right-button press as activated(Context): the XEmbed tray does so on
// the press itself, a StatusNotifierItem host when it asks for the item's context menu. That
// reason alone becomes rightButtonPressed() at the pointer's position; Trigger (left click),
// DoubleClick and MiddleClick are dropped. No context menu is set on the QSystemTrayIcon, or it
// would pop up by itself on the release as well.
//
// Without a notification area (and on platforms such as offscreen that cannot watch for one)
// an active icon is not shown; isActive() still answers what was set.
//
// What was set reaches the system from the event loop, all changes since the last turn at once:
// making the system icon asks the session bus and the X server for a notification area, which
// would otherwise hold up the window's first frame, and a start-up that shows, hides and shows
// the icon again shows it once.
class TrayIconSystem final : public TrayIcon
{
    Q_OBJECT

public:
    explicit TrayIconSystem(QObject* parent = nullptr);

protected:
    void applyIcon(const QIcon& icon) override;
    void applyToolTip(const QString& text) override;
    void applyActive(bool active) override;

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    void schedule();
    void sync();
    static bool canShow();

    QSystemTrayIcon* m_tray = nullptr; // child, made on the first sync
    bool m_scheduled = false;
};

} // namespace platform
