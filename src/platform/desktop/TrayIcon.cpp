/*
 * Stores each new value before calling the subclass, so that an apply function can read it back
 * through the getters. Unchanged values stop here.
 */
#include "platform/desktop/TrayIcon.h"

#include "platform/desktop/TrayIconSystem.h"

namespace platform
{

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {}

void TrayIcon::setIcon(const QIcon& icon)
{
    // Compares cache keys, not pictures: a separately built icon with the same picture counts as a
    // change.
    if (icon.cacheKey() == m_icon.cacheKey()) return;
    m_icon = icon;
    applyIcon(m_icon);
}

void TrayIcon::setToolTip(const QString& text)
{
    const QString clipped = clippedToolTip(text);
    if (clipped == m_toolTip) return;
    m_toolTip = clipped;
    applyToolTip(m_toolTip);
}

void TrayIcon::setActive(bool active)
{
    if (active == m_active) return;
    m_active = active;
    applyActive(m_active);
}

QString TrayIcon::clippedToolTip(const QString& text)
{
    if (text.size() <= kMaxToolTipLength) return text;
    int keep = kMaxToolTipLength;
    // With a limit of 63, a high surrogate at index 62 would lose its partner at 63, so 62 units
    // are kept.
    if (text.at(keep - 1).isHighSurrogate()) --keep;
    return text.left(keep);
}

std::unique_ptr<TrayIcon> createTrayIcon()
{
    return std::make_unique<TrayIconSystem>();
}

} // namespace platform
