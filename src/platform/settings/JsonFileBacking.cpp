#include "platform/settings/JsonFileBacking.h"

#include "platform/core/Clock.h"
#include "platform/core/Exception.h"

#include "platform/core/StandardStreams.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{

// Closes a descriptor when it goes out of scope; releases the flock with it.
class Fd
{
public:
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

constexpr off_t kLargestSettingsFile = 4 << 20;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

bool writeAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// No write permission bit at all counts as read-only also for root, who could write it anyway.
bool readOnly(const QString& path)
{
    struct stat st {
    };
    const QByteArray p = native(path);
    if (::stat(p.constData(), &st) != 0) return false;
    return (st.st_mode & 0222) == 0 || ::access(p.constData(), W_OK) != 0;
}

bool readWhole(const QString& path, QByteArray& out, bool& exists)
{
    exists = false;
    Fd fd(::open(native(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        exists = errno != ENOENT && errno != ENOTDIR;
        return false;
    }
    exists = true;
    struct stat st {
    };
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Far beyond anything the program writes: not worth seconds of parsing at every start and
    // every write. It reads as a text that is no settings object.
    if (st.st_size > kLargestSettingsFile) {
        out.clear();
        return true;
    }
    QByteArray data;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        data.append(buf, n);
    }
    out = std::move(data);
    return true;
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The folder part of a path as written, without resolving "..": through a linked folder the
// kernel's ".." is not the textual one.
QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// The file a write of path replaces: path itself, or where its chain of symbolic links ends.
// Fails with the reason on a link that leads nowhere.
bool finalTarget(const QString& path, QString& target, QString& why)
{
    QString at = path;
    // As many links as the kernel follows before it gives up with ELOOP.
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st {
        };
        if (::lstat(native(at).constData(), &st) != 0) {
            if (hops > 0 && (errno == ENOENT || errno == ENOTDIR)) {
                why = QCoreApplication::translate("JsonFileBacking",
                                                  "%1 is a link to %2, which does not exist")
                          .arg(path, at);
                return false;
            }
            // No file yet, or one the later steps will find they cannot use.
            target = at;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            target = at;
            return true;
        }
        QByteArray to(4096, '\0');
        const ssize_t n = ::readlink(native(at).constData(), to.data(), size_t(to.size()));
        if (n < 0 || n >= to.size()) {
            why = QCoreApplication::translate("JsonFileBacking", "the link %1 cannot be read")
                      .arg(at);
            return false;
        }
        to.truncate(n);
        const QString next = QFile::decodeName(to);
        at = next.startsWith(QLatin1Char('/')) ? next : folderOf(at) + QLatin1Char('/') + next;
    }
    why =
        QCoreApplication::translate("JsonFileBacking", "%1 is a link in a loop of links").arg(path);
    return false;
}

} // namespace

JsonFileBacking::JsonFileBacking(QString configRoot, Clock& clock)
    : m_root(std::move(configRoot)), m_clock(clock)
{
}

QString JsonFileBacking::defaultConfigRoot()
{
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid by the base-directory rules and is ignored.
    if (!xdg.isEmpty() && xdg.startsWith('/')) return QFile::decodeName(xdg);
    return QDir::homePath() + QStringLiteral("/.config");
}

QString JsonFileBacking::fileForKey(const QString& keyPath) const
{
    QStringList parts = keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (!parts.isEmpty() &&
        parts.first().compare(QLatin1String("SOFTWARE"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.isEmpty()) return QString();
    for (const QString& p : parts)
        if (p == QLatin1String(".") || p == QLatin1String("..") || p.contains(QLatin1Char('/')) ||
            p.contains(QChar(0)))
            return QString();
    return m_root + QLatin1Char('/') + parts.join(QLatin1Char('/')) + QStringLiteral(".json");
}

std::optional<SettingsBacking::Values> JsonFileBacking::parse(const QByteArray& text)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    Values values;
    const QJsonObject obj = doc.object();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const QJsonValue v = it.value();
        if (v.isString()) {
            values.insert(it.key(), TValue(v.toString()));
        } else if (v.isDouble()) {
            // Range first: converting a double beyond 64 bits to an integer is undefined.
            const double d = v.toDouble();
            if (d >= std::numeric_limits<qint32>::min() &&
                d <= std::numeric_limits<qint32>::max() && d == double(qint32(d)))
                values.insert(it.key(), TValue(qint32(d)));
        }
    }
    return values;
}

std::optional<SettingsBacking::Values> JsonFileBacking::read(const QString& keyPath)
{
    const QString path = fileForKey(keyPath);
    if (path.isEmpty()) return std::nullopt;
    struct stat st {
    };
    if (::stat(native(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const qint64 mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    if (m_cache.path == path && m_cache.dev == st.st_dev && m_cache.ino == st.st_ino &&
        m_cache.size == st.st_size && m_cache.mtimeNs == mtimeNs)
        return m_cache.values;

    QByteArray data;
    bool exists = false;
    if (!readWhole(path, data, exists)) return std::nullopt;
    // Not a JSON object: the key opens, but holds nothing usable.
    Values values = parse(data).value_or(Values());
    m_cache = Snapshot{path, st.st_dev, st.st_ino, st.st_size, mtimeNs, values};
    return values;
}

void JsonFileBacking::reportLostWrite(const QString& why)
{
    if (m_reportedLoss) return;
    m_reportedLoss = true;
    sayLine(QStringLiteral("settings cannot be saved: ") + why);
    tellWriteFailure(why);
}

// Another process's write holds the lock for milliseconds; one that holds it longer is stuck or
// is no WAVEDECK, and the GUI thread must not hang on it.
bool JsonFileBacking::lock(int fd)
{
    const quint64 start = m_clock.tickCount();
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_lockStuck = false;
            return true;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return false;
        if (m_lockStuck || m_clock.tickCount() - start >= kLockWaitMs) {
            m_lockStuck = true;
            errno = EWOULDBLOCK;
            return false;
        }
        m_clock.sleep(kLockRetryMs);
    }
}

bool JsonFileBacking::write(const QString& keyPath, const QString& name, const TValue& value)
{
    return writeValues(keyPath, Values{{name, value}});
}

bool JsonFileBacking::writeValues(const QString& keyPath, const Values& values)
{
    if (values.isEmpty()) return true;
    const QString file = fileForKey(keyPath);
    if (file.isEmpty()) return false;
    const QString linkDir = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(linkDir)) {
        reportLostWrite(
            QCoreApplication::translate("JsonFileBacking", "the folder %1 cannot be created")
                .arg(linkDir));
        return false;
    }
    // Renaming over a link would put a plain file in its place and leave its target as it was:
    // the file the links lead to is the one replaced, in its own folder.
    QString path;
    QString why;
    if (!finalTarget(file, path, why)) {
        reportLostWrite(why);
        return false;
    }
    const QString dir = folderOf(path);
    // The user's say that the settings stay as they are; replacing the file by rename would
    // overrule it.
    if (readOnly(dir) || readOnly(path)) {
        reportLostWrite(QCoreApplication::translate("JsonFileBacking", "%1 is read-only")
                            .arg(readOnly(dir) ? dir : path));
        return false;
    }
    struct stat st {
    };
    const bool replacing = ::stat(native(path).constData(), &st) == 0;
    if (replacing && !S_ISREG(st.st_mode)) {
        reportLostWrite(
            QCoreApplication::translate("JsonFileBacking", "%1 is not a file").arg(path));
        return false;
    }

    // One lock for every process of this user that writes this file, beside the file itself:
    // two links to one file share it.
    const QString lockPath = path + QStringLiteral(".lock");
    Fd lockFd(::open(native(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lockFd.get() < 0) {
        reportLostWrite(QStringLiteral("%1: %2").arg(lockPath, errorText(errno)));
        return false;
    }
    const FileStamp stamp =
        replacing ? FileStamp{true, st.st_dev, st.st_ino, st.st_size,
                              qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec}
                  : FileStamp{};
    if (m_lockStuck && stamp != m_stuckStamp) m_lockStuck = false;
    if (!lock(lockFd.get())) {
        if (m_lockStuck) m_stuckStamp = stamp;
        reportLostWrite(
            errno == EWOULDBLOCK
                ? QCoreApplication::translate("JsonFileBacking", "%1 is held by another process")
                      .arg(lockPath)
                : QCoreApplication::translate("JsonFileBacking", "%1 cannot be locked: %2")
                      .arg(lockPath, errorText(errno)));
        return false;
    }

    QJsonObject obj;
    QByteArray current;
    bool exists = false;
    if (readWhole(path, current, exists)) {
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(current, &err);
        if (err.error == QJsonParseError::NoError && doc.isObject()) {
            obj = doc.object();
        } else {
            // Keep what the user had, whatever it was, before it is replaced.
            QString keep = path + QStringLiteral(".corrupt");
            for (int n = 1; QFile::exists(keep); ++n)
                keep = path + QStringLiteral(".corrupt.%1").arg(n);
            if (::rename(native(path).constData(), native(keep).constData()) != 0) {
                reportLostWrite(QCoreApplication::translate(
                                    "JsonFileBacking", "%1 is unreadable and cannot be set aside")
                                    .arg(path));
                return false;
            }
            sayLine(path + QStringLiteral(" is not a valid settings file; it is kept as ") + keep +
                    QStringLiteral(" and the settings start from their defaults"));
        }
    } else if (exists) {
        reportLostWrite(
            QCoreApplication::translate("JsonFileBacking", "%1 cannot be read").arg(path));
        return false;
    }

    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        switch (it.value().kind()) {
        case TValue::Kind::Integer:
            obj.insert(it.key(), it.value().AsInteger());
            break;
        case TValue::Kind::Text:
            obj.insert(it.key(), it.value().AsString());
            break;
        case TValue::Kind::Empty:
            obj.insert(it.key(), QString());
            break;
        }
    }
    const QByteArray text = QJsonDocument(obj).toJson(QJsonDocument::Indented);

    // A fixed temporary name: under the lock only one writer uses it, and a leftover from a
    // killed write is simply truncated and reused.
    const QString tmp = path + QStringLiteral(".tmp");
    Fd out(::open(native(tmp).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (out.get() < 0) {
        reportLostWrite(QStringLiteral("%1: %2").arg(tmp, errorText(errno)));
        return false;
    }
    // The file keeps the permissions it was given (a dotfile's, say).
    if (replacing) ::fchmod(out.get(), st.st_mode & 07777);
    const auto fail = [&]() -> bool {
        const int error = errno;
        ::unlink(native(tmp).constData());
        reportLostWrite(QStringLiteral("%1: %2").arg(path, errorText(error)));
        throw ERegistryException(
            QCoreApplication::translate("JsonFileBacking", "Failed to set data for '%1'")
                .arg(values.firstKey()));
    };
    if (!writeAll(out.get(), text) || ::fsync(out.get()) != 0) return fail();
    if (::close(out.release()) != 0) return fail();
    if (::rename(native(tmp).constData(), native(path).constData()) != 0) return fail();
    Fd dirFd(::open(native(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() >= 0) ::fsync(dirFd.get());
    return true;
}

} // namespace platform
