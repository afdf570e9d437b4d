#pragma once

#include "platform/settings/SettingsBacking.h"

#include <QStringList>

namespace platform
{

// Settings kept in memory, for tests; it can be told to behave like an unopenable key or a
// failing store.
class MemoryBacking final : public SettingsBacking
{
public:
    std::optional<Values> read(const QString& keyPath) override;
    bool write(const QString& keyPath, const QString& name, const TValue& value) override;
    // All of values in one write (one count, one line of the log per value).
    bool writeValues(const QString& keyPath, const Values& values) override;

    void setOpenable(bool openable) { m_openable = openable; }
    void setStoreFails(bool fails) { m_storeFails = fails; }
    Values& key(const QString& keyPath) { return m_keys[keyPath]; }
    bool hasKey(const QString& keyPath) const { return m_keys.contains(keyPath); }
    int writeCount() const { return m_writes; }
    // Every write in order, as "name=value".
    const QStringList& writeLog() const { return m_log; }

private:
    QMap<QString, Values> m_keys;
    QStringList m_log;
    bool m_openable = true;
    bool m_storeFails = false;
    int m_writes = 0;
};

} // namespace platform
