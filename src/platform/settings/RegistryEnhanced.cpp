/*
 * Reads and writes settings under one key path, normalised at construction, by passing each call
 * to the backing. Each read clears m_lastStored and sets it again only when the store held the
 * value. BadValueMessage relies on that to name the setting whose conversion failed, so it must be
 * called before the next read.
 */
#include "platform/settings/RegistryEnhanced.h"
#include "platform/core/StandardStreams.h"

#include "platform/settings/SettingsBacking.h"

namespace
{

// Strips all leading and trailing backslashes, then puts one in front: "A\B" and "\\A\B\" both
// become "\A\B".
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

TRegistryEnhanced::~TRegistryEnhanced()
{
    // The backing is held by reference and may outlive this object, so an observer set here must
    // not stay behind in it.
    if (m_observing) m_backing.setWriteFailureObserver({});
}

TValue TRegistryEnhanced::ReadValue(const QString& name, const TValue& def)
{
    m_lastStored.clear();
    try {
        const auto values = m_backing.read(m_keyPath);
        if (!values) return def;
        const auto it = values->constFind(name);
        if (it == values->cend()) return def;
        m_lastStored = name;
        return it->storedAs(name, m_backing.location(m_keyPath));
    } catch (const std::exception&) {
        return def;
    }
}

// Unlike ReadValue, this lets an exception from the backing reach the caller.
void TRegistryEnhanced::ReadStoredValue(const QString& name, TValue& value)
{
    m_lastStored.clear();
    const auto values = m_backing.read(m_keyPath);
    if (!values) return;
    const auto it = values->constFind(name);
    if (it == values->cend()) {
        value = TValue();
        return;
    }
    m_lastStored = name;
    value = it->storedAs(name, m_backing.location(m_keyPath));
}

void TRegistryEnhanced::WriteValue(const QString& name, const TValue& value)
{
    m_backing.write(m_keyPath, name, value);
}

void TRegistryEnhanced::WriteValues(const QMap<QString, TValue>& values)
{
    m_backing.writeValues(m_keyPath, values);
}

QString TRegistryEnhanced::BadValueMessage(const QString& message) const
{
    if (m_lastStored.isEmpty()) return message;
    const QString where = m_backing.location(m_keyPath);
    // A TValue's own conversions name their setting as they raise.
    if (message.endsWith(TValue::settingNote(m_lastStored, where))) return message;
    const QString named = TValue::namingSetting(message, m_lastStored, where);
    platform::sayLine(named);
    return named;
}

void TRegistryEnhanced::setWriteFailureObserver(std::function<void(const QString& why)> observer)
{
    // Setting an empty function makes this false, and the destructor then leaves the backing's
    // observer alone.
    m_observing = bool(observer);
    m_backing.setWriteFailureObserver(std::move(observer));
}
