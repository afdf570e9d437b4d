#include "platform/desktop/TrayIconSystem.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform
{

TrayIconSystem::TrayIconSystem(QObject* parent) : TrayIcon(parent) {}

void TrayIconSystem::applyIcon(const QIcon&)
{
    schedule();
}

void TrayIconSystem::applyToolTip(const QString&)
{
    schedule();
}

void TrayIconSystem::applyActive(bool)
{
    schedule();
}

void TrayIconSystem::schedule()
{
    if (m_scheduled) return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &TrayIconSystem::sync, Qt::QueuedConnection);
}

void TrayIconSystem::sync()
{
    m_scheduled = false;
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(this);
        connect(m_tray, &QSystemTrayIcon::activated, this, &TrayIconSystem::onActivated);
    }
    m_tray->setIcon(icon());
    m_tray->setToolTip(toolTip());
    // QSystemTrayIcon warns when shown without a picture, or where it cannot watch for a
    // notification area; an active icon then stays hidden quietly.
    m_tray->setVisible(isActive() && !icon().isNull() && canShow());
}

void TrayIconSystem::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Context) emit rightButtonPressed(QCursor::pos());
}

bool TrayIconSystem::canShow()
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) return true;
    // The xcb platform tells a shown icon when a notification area appears later on; others
    // (offscreen among them) cannot, and Qt complains when asked to watch there.
    return QGuiApplication::platformName().compare(QLatin1String("xcb"), Qt::CaseInsensitive) == 0;
}

} // namespace platform
