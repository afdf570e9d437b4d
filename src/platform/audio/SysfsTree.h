#pragma once

#include <QString>
#include <QStringList>

namespace platform
{

// The part of sysfs the sound lookup reads: the names in a folder and where a link leads. The
// machine's /sys, or a table of trees in tests.
class SysfsTree
{
public:
    SysfsTree() = default;
    SysfsTree(const SysfsTree&) = delete;
    SysfsTree& operator=(const SysfsTree&) = delete;
    virtual ~SysfsTree() = default;

    // The names in the folder at path, links included; empty when there is no such folder.
    virtual QStringList entries(const QString& path) const = 0;
    // path with every link followed; "" when it leads nowhere.
    virtual QString realPath(const QString& path) const = 0;
};

// The machine's /sys (and /dev, whose nodes may be links).
const SysfsTree& machineSysfs();

} // namespace platform
