#pragma once

#include "platform/settings/TValue.h"

#include <QString>

namespace platform
{
class SettingsBacking;
}

// Access to the program's one settings key. Nothing is cached: each call opens the key, works
// and closes it again.
class TRegistryEnhanced
{
public:
    TRegistryEnhanced(platform::SettingsBacking& backing, const QString& key);

    // The stored value, or def when the key or the value is missing or unreadable.
    TValue ReadValue(const QString& name, const TValue& def);
    // Sets value to the stored one (empty when the name is missing); leaves it alone when the
    // key cannot be opened.
    void ReadStoredValue(const QString& name, TValue& value);
    // Stores an integer or a text; a key that cannot be opened or created loses the write.
    // A failure while storing raises ERegistryException.
    void WriteValue(const QString& name, const TValue& value);

    const QString& keyPath() const { return m_keyPath; }

private:
    platform::SettingsBacking& m_backing;
    QString m_keyPath;
};
