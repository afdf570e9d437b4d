#include "platform/desktop/MemoryInfoProc.h"

#include <QFile>
#include <QList>

namespace platform
{

namespace
{

// The kernel's file is a few kilobytes; anything far beyond that is not meminfo.
constexpr qint64 kMaxFileSize = 1 << 20;

} // namespace

MemoryInfoProc::MemoryInfoProc(const QString& path) : m_path(path) {}

quint64 MemoryInfoProc::totalPhysicalMemoryKB() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    // /proc files report size 0, so read up to the limit rather than by size.
    return parseMemTotalKB(file.read(kMaxFileSize));
}

quint64 MemoryInfoProc::parseMemTotalKB(const QByteArray& text)
{
    static const QByteArray key("MemTotal:");
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith(key)) continue;
        const QList<QByteArray> fields = line.mid(key.size()).simplified().split(' ');
        if (fields.size() != 2 || fields.at(1) != "kB") return 0;
        bool ok = false;
        const qulonglong kb = fields.at(0).toULongLong(&ok);
        return ok ? kb : 0;
    }
    return 0;
}

} // namespace platform
