/*
 * Builds a folder tree in memory from single paths and resolves links in it. link() and add()
 * enter a path together with its parents; entries() and realPath() then read the two maps and lean
 * on each other.
 */
#include "fakes/SysfsTreeScript.h"

namespace platform
{

void SysfsTreeScript::enter(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    QStringList& names = m_folders[path.left(slash)];
    const QString name = path.mid(slash + 1);
    if (!names.contains(name)) names << name;
    // Climbs to the root: "/sys/class/sound" puts "sound" in "/sys/class", "class" in "/sys" and
    // "sys" under the empty key.
    if (slash > 0) enter(path.left(slash));
}

void SysfsTreeScript::link(const QString& path, const QString& target)
{
    m_links[path] = target;
    enter(path);
}

void SysfsTreeScript::add(const QString& path)
{
    enter(path);
}

QStringList SysfsTreeScript::entries(const QString& path) const
{
    // A link to a folder lists the folder, as the kernel's does.
    const QString real = realPath(path);
    const auto it = m_folders.find(real.isEmpty() ? path : real);
    return it == m_folders.end() ? QStringList() : it->second;
}

QString SysfsTreeScript::realPath(const QString& path) const
{
    // Links inside the path are followed from the left, as the kernel resolves them.
    QString resolved;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        resolved += QLatin1Char('/') + part;
        // A link may lead to another link; the limit of eight hops keeps a link that leads to
        // itself from looping forever.
        for (int hops = 0; hops < 8; ++hops) {
            const auto it = m_links.find(resolved);
            if (it == m_links.end()) break;
            resolved = it->second;
        }
        // A plain file is in neither map, so its name is looked for in its folder's list; a
        // missing part makes the whole result empty.
        if (!m_links.count(resolved) && !m_folders.count(resolved)) {
            const int slash = resolved.lastIndexOf(QLatin1Char('/'));
            if (!entries(resolved.left(slash)).contains(resolved.mid(slash + 1))) return {};
        }
    }
    return resolved;
}

} // namespace platform
