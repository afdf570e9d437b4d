#pragma once

#include "platform/settings/SettingsBacking.h"

#include <QString>
#include <sys/types.h>

namespace platform
{

// Settings as one JSON object per key in the user's configuration folder: the key
// "SOFTWARE\ZYN\WAVEDECK" is the file <configRoot>/ZYN/WAVEDECK.json. Integers are JSON
// integers (32-bit), texts JSON strings; other JSON kinds read as missing.
//
// A write replaces the whole file atomically (temporary file, fsync, rename) under a lock file
// that every process of the user shares, so concurrent writers never lose each other's values
// and a crash leaves either the old or the new file. A file that is not a JSON object, or is
// larger than 4 MiB, reads as an empty key and is kept as "<file>.corrupt" before the first write
// replaces it. A read-only file or folder is never replaced: its writes are lost, with one line on
// standard error.
class JsonFileBacking final : public SettingsBacking
{
public:
    // configRoot: usually $XDG_CONFIG_HOME, or $HOME/.config when that is unset.
    explicit JsonFileBacking(QString configRoot);
    static QString defaultConfigRoot();

    std::optional<Values> read(const QString& keyPath) override;
    bool write(const QString& keyPath, const QString& name, const TValue& value) override;

    // The file that holds keyPath; empty when the path is not a usable key path.
    QString fileForKey(const QString& keyPath) const;

    // Parses a settings file's text. nullopt when it is not a JSON object.
    static std::optional<Values> parse(const QByteArray& text);

private:
    void reportLostWrite(const QString& why);

    QString m_root;
    bool m_reportedLoss = false;

    // The last parse, reused while the file is unchanged on disk.
    struct Snapshot {
        QString path;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = -1;
        qint64 mtimeNs = -1;
        Values values;
    } m_cache;
};

} // namespace platform
