#pragma once

#include "platform/desktop/MemoryInfo.h"

#include <QByteArray>
#include <QString>

namespace platform
{

// Reads the kernel's MemTotal line each time it is asked.
class MemoryInfoProc final : public MemoryInfo
{
public:
    explicit MemoryInfoProc(const QString& path = QStringLiteral("/proc/meminfo"));

    // 0 when the file cannot be read or holds no usable MemTotal line.
    quint64 totalPhysicalMemoryKB() const override;

    // The MemTotal figure of a meminfo text ("MemTotal:   16318480 kB"), or 0 when the text has no
    // such line, the figure is not a whole number or its unit is not kB.
    static quint64 parseMemTotalKB(const QByteArray& text);

private:
    QString m_path;
};

} // namespace platform
