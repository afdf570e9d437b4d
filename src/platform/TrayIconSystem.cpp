#include "platform/TrayIconSystem.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform
{

TrayIconSystem::TrayIconSystem(QObject* parent)
    : TrayIcon(parent), m_tray(new QSystemTrayIcon(this))
{
    connect(m_tray, &QSystemTrayIcon::activated, this, &TrayIconSystem::onActivated);
}

void TrayIconSystem::applyIcon(const QIcon& icon)
{
    m_tray->setIcon(icon);
    updateVisible();
}

void TrayIconSystem::applyToolTip(const QString& text)
{
    m_tray->setToolTip(text);
}

void TrayIconSystem::applyActive(bool)
{
    updateVisible();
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

void TrayIconSystem::updateVisible()
{
    // QSystemTrayIcon warns when shown without a picture, or where it cannot watch for a
    // notification area; an active icon then stays hidden quietly.
    m_tray->setVisible(isActive() && !icon().isNull() && canShow());
}

} // namespace platform
