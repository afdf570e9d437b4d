/*
 * Keeps values in a map per key path and logs what is written. An unopenable store answers with
 * nullopt or false, whereas a failing one throws from the write before any value, count or log
 * line changes.
 */
#include "fakes/MemoryBacking.h"

#include "platform/core/Exception.h"

#include <QStringList>

namespace platform
{

std::optional<SettingsBacking::Values> MemoryBacking::read(const QString& keyPath)
{
    if (!m_openable || !m_keys.contains(keyPath)) return std::nullopt;
    return m_keys.value(keyPath);
}

bool MemoryBacking::write(const QString& keyPath, const QString& name, const TValue& value)
{
    if (!m_openable) return false;
    if (m_storeFails)
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
    m_keys[keyPath][name] = value;
    ++m_writes;
    m_log << name + QLatin1Char('=') + value.AsString();
    return true;
}

bool MemoryBacking::writeValues(const QString& keyPath, const Values& values)
{
    if (!m_openable) return false;
    // Succeeds without creating the key or counting a write, even when the store is set to fail.
    if (values.isEmpty()) return true;
    if (m_storeFails)
        throw ERegistryException(
            QStringLiteral("Failed to set data for '%1'").arg(values.firstKey()));
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        m_keys[keyPath][it.key()] = it.value();
        m_log << it.key() + QLatin1Char('=') + it.value().AsString();
    }
    ++m_writes;
    return true;
}

} // namespace platform
