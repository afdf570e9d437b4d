#pragma once

#include "platform/settings/TValue.h"

#include <QMap>
#include <QString>
#include <functional>
#include <optional>

namespace platform
{

// Where the settings key lives. Every call opens the key, does its work and closes it again, so
// other processes may change values between calls.
class SettingsBacking
{
public:
    using Values = QMap<QString, TValue>;

    SettingsBacking() = default;
    SettingsBacking(const SettingsBacking&) = delete;
    SettingsBacking& operator=(const SettingsBacking&) = delete;
    virtual ~SettingsBacking() = default;

    // The values held under keyPath, or nullopt when the key does not exist or cannot be opened.
    virtual std::optional<Values> read(const QString& keyPath) = 0;

    // Stores one value, creating the key when needed and replacing any value of that name.
    // Returns false when the key cannot be opened or created: the write is lost. A failure while
    // storing into an opened key raises ERegistryException.
    virtual bool write(const QString& keyPath, const QString& name, const TValue& value) = 0;

    // Stores several values as one write where the store can, so that a crash leaves either
    // all of them as they were or all as given; this default stores them one by one. False
    // when any was lost; failures raise as write's do.
    virtual bool writeValues(const QString& keyPath, const Values& values)
    {
        bool all = true;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            all = write(keyPath, it.key(), it.value()) && all;
        return all;
    }

    // Where keyPath is kept, as the user would look for it: the key path itself unless the store
    // has a better name for it, such as a file.
    virtual QString location(const QString& keyPath) const { return keyPath; }

    // Told, with the reason in the user's words, when a write is lost or fails: standard error
    // alone does not reach a desktop user. An empty function stops it.
    using WriteFailureObserver = std::function<void(const QString& why)>;
    void setWriteFailureObserver(WriteFailureObserver observer)
    {
        m_onWriteFailure = std::move(observer);
    }

protected:
    void tellWriteFailure(const QString& why) const
    {
        if (m_onWriteFailure) m_onWriteFailure(why);
    }

private:
    WriteFailureObserver m_onWriteFailure;
};

} // namespace platform
