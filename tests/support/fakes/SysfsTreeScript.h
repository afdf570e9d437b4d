#pragma once

#include "platform/audio/SysfsTree.h"

#include <map>

namespace platform
{

// A made-up sysfs: folders with their names, and links with where they lead.
class SysfsTreeScript final : public SysfsTree
{
public:
    // path is a link to target (and a name in its folder).
    void link(const QString& path, const QString& target);
    // path is there as a plain entry (a file or a folder) of its folder.
    void add(const QString& path);

    QStringList entries(const QString& path) const override;
    QString realPath(const QString& path) const override;

private:
    void enter(const QString& path);

    std::map<QString, QString> m_links;
    std::map<QString, QStringList> m_folders;
};

} // namespace platform
