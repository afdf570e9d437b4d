#pragma once

#include "platform/settings/SettingsBacking.h"

#include <QString>
#include <sys/types.h>

namespace platform
{
class Clock;

// Settings as one JSON object per key in the user's configuration folder: the key
// "SOFTWARE\ZYN\WAVEDECK" is the file <configRoot>/ZYN/WAVEDECK.json. Integers are JSON
// integers (32-bit), texts JSON strings; other JSON kinds read as missing.
//
// A write replaces the whole file atomically (temporary file, fsync, rename) under a lock file
// that every process of the user shares, so concurrent writers never lose each other's values
// and a crash leaves either the old or the new file. A file that is a symbolic link (a dotfile
// manager's) stays one: the write replaces the file the links lead to, in that file's folder,
// with the lock beside it. A file that is not a JSON object, or is larger than 4 MiB, reads as an
// empty key and is kept as "<file>.corrupt" before the first write replaces it.
//
// A write that cannot be done is lost: a read-only file or folder (never replaced), a link to
// nothing (left alone), a lock another process holds for more than a second, a file that cannot
// be read. The first failure is said in one line on standard error and told to the observer.
class JsonFileBacking final : public SettingsBacking
{
public:
    // configRoot: usually $XDG_CONFIG_HOME, or $HOME/.config when that is unset. The clock
    // paces the wait for another process's lock.
    JsonFileBacking(QString configRoot, Clock& clock);
    static QString defaultConfigRoot();

    std::optional<Values> read(const QString& keyPath) override;
    bool write(const QString& keyPath, const QString& name, const TValue& value) override;
    // One replacement of the file for all of values.
    bool writeValues(const QString& keyPath, const Values& values) override;
    // The settings file of keyPath (the link, where it is one: the name the user knows).
    QString location(const QString& keyPath) const override { return fileForKey(keyPath); }

    // How long a write waits for another process's lock before it is lost, and in which steps.
    static constexpr quint64 kLockWaitMs = 1000;
    static constexpr int kLockRetryMs = 10;

    // The file that holds keyPath; empty when the path is not a usable key path.
    QString fileForKey(const QString& keyPath) const;

    // Parses a settings file's text. nullopt when it is not a JSON object.
    static std::optional<Values> parse(const QByteArray& text);

private:
    void reportLostWrite(const QString& why);
    bool lock(int fd);

    QString m_root;
    Clock& m_clock;
    bool m_reportedLoss = false;
    // Set when the lock was not had in time: later writes try once rather than wait again, so a
    // stuck lock costs one wait, not one per write (the exit writes five). A holder whose writes
    // change the file meanwhile is not stuck but slow (an fsync on a busy disk): it is waited for
    // again.
    bool m_lockStuck = false;
    struct FileStamp {
        bool exists = false;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = -1;
        qint64 mtimeNs = -1;
        bool operator==(const FileStamp&) const = default;
    } m_stuckStamp;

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
