/*
 * Counts icon changes, lists tip and state changes as they reach the apply methods, and passes on
 * a right press only while active.
 */
#include "fakes/TrayIconFake.h"

namespace platform
{

TrayIconFake::TrayIconFake(QObject* parent) : TrayIcon(parent) {}

void TrayIconFake::pressRightButton(const QPoint& globalPos)
{
    if (isActive()) emit rightButtonPressed(globalPos);
}

void TrayIconFake::applyIcon(const QIcon&)
{
    ++m_iconChanges;
}

void TrayIconFake::applyToolTip(const QString& text)
{
    m_toolTipChanges.append(text);
}

void TrayIconFake::applyActive(bool active)
{
    m_activeChanges.append(active);
}

} // namespace platform
