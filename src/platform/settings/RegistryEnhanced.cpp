#include "platform/settings/RegistryEnhanced.h"

#include "platform/settings/SettingsBacking.h"

namespace
{

QString normalisedKey(QString key)
{
    while (key.startsWith(QLatin1Char('\\')))
        key.remove(0, 1);
    while (key.endsWith(QLatin1Char('\\')))
        key.chop(1);
    return QLatin1Char('\\') + key;
}

} // namespace

TRegistryEnhanced::TRegistryEnhanced(platform::SettingsBacking& backing, const QString& key)
    : m_backing(backing), m_keyPath(normalisedKey(key))
{
}

TValue TRegistryEnhanced::ReadValue(const QString& name, const TValue& def)
{
    try {
        const auto values = m_backing.read(m_keyPath);
        if (!values) return def;
        const auto it = values->constFind(name);
        return it == values->cend() ? def : *it;
    } catch (const std::exception&) {
        return def;
    }
}

void TRegistryEnhanced::ReadStoredValue(const QString& name, TValue& value)
{
    const auto values = m_backing.read(m_keyPath);
    if (!values) return;
    value = values->value(name, TValue());
}

void TRegistryEnhanced::WriteValue(const QString& name, const TValue& value)
{
    m_backing.write(m_keyPath, name, value);
}
