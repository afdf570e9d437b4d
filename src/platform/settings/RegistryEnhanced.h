#pragma once

#include "platform/settings/TValue.h"

#include <QMap>
#include <QString>
#include <functional>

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
    TRegistryEnhanced(const TRegistryEnhanced&) = delete;
    TRegistryEnhanced& operator=(const TRegistryEnhanced&) = delete;
    ~TRegistryEnhanced();

    // The stored value, or def when the key or the value is missing or unreadable. A stored
    // value knows its name and file, so that a failed conversion of it names them.
    TValue ReadValue(const QString& name, const TValue& def);
    // Sets value to the stored one (empty when the name is missing); leaves it alone when the
    // key cannot be opened.
    void ReadStoredValue(const QString& name, TValue& value);
    // Stores an integer or a text; a key that cannot be opened or created loses the write.
    // A failure while storing raises ERegistryException.
    void WriteValue(const QString& name, const TValue& value);
    // Stores several values as one write of the store, all or none (where the store can).
    void WriteValues(const QMap<QString, TValue>& values);

    // The message of a conversion that failed on what was read last, naming that setting and
    // its file (with one line on standard error) when it came from the store; unchanged when
    // the last read gave the default or the message names the setting already.
    QString BadValueMessage(const QString& message) const;

    // Told once, with the reason, when a write is lost or fails; until this object goes.
    void setWriteFailureObserver(std::function<void(const QString& why)> observer);

    const QString& keyPath() const { return m_keyPath; }

private:
    platform::SettingsBacking& m_backing;
    QString m_keyPath;
    QString m_lastStored;
    bool m_observing = false;
};
