/*
 * Turns a module's file name into a checked table of functions. The search picks a path, the
 * linker opens it, and the entry point yields a header whose kind and version must match before
 * the caller gets it. Every failure leaves through one helper that fills in the reason and returns
 * an empty result.
 */
#include "platform/core/ModuleLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <cstring>

#ifndef WAVEDECK_MODULES_FROM_BINDIR
#define WAVEDECK_MODULES_FROM_BINDIR "../lib/wavedeck"
#endif

namespace platform
{

ModuleLoader::ModuleLoader(ModuleLinker& linker, QStringList folders)
    : m_linker(linker), m_folders(std::move(folders))
{
}

LoadedModule ModuleLoader::load(const QString& fileName, const char* kind, std::uint32_t version,
                                QString* why) const
{
    const auto fail = [why](const QString& reason) {
        if (why) *why = reason;
        return LoadedModule{};
    };
    QString path;
    for (const QString& folder : m_folders) {
        const QString candidate = QDir(folder).filePath(fileName);
        // The first existing file settles the choice: if it then fails to load or does not match,
        // later folders are not tried.
        if (m_linker.exists(candidate)) {
            path = candidate;
            break;
        }
    }
    if (path.isEmpty())
        return fail(QStringLiteral("%1 is in none of %2")
                        .arg(fileName, m_folders.join(QStringLiteral(", "))));
    QString error;
    // Shared ownership lets copies of LoadedModule keep the library open together. On the failure
    // returns below, this last reference goes and the library object with it.
    std::shared_ptr<ModuleLibrary> library = m_linker.open(path, &error);
    if (!library) return fail(QStringLiteral("%1 cannot be loaded: %2").arg(path, error));
    const auto entry = reinterpret_cast<ModuleEntryFunction>(library->symbol(ModuleEntryName));
    if (!entry)
        return fail(
            QStringLiteral("%1 has no entry point %2").arg(path, QLatin1String(ModuleEntryName)));
    const ModuleHeader* header = entry();
    // Kind comes before version, since a version number only means something for the right kind of
    // module.
    if (!header || !header->kind || std::strcmp(header->kind, kind) != 0)
        return fail(QStringLiteral("%1 is no %2 module").arg(path, QLatin1String(kind)));
    if (header->version != version)
        return fail(QStringLiteral("%1 is of version %2, this program needs version %3")
                        .arg(path)
                        .arg(header->version)
                        .arg(version));
    // The header came from the library's own entry point, so the two travel together.
    return LoadedModule{std::move(library), header, path};
}

QStringList programModuleFolders()
{
    const QString here = QCoreApplication::applicationDirPath();
    // With the default setting, a program in /opt/x/bin gets /opt/x/bin and then
    // /opt/x/lib/wavedeck.
    return {here, QDir::cleanPath(here + QLatin1Char('/') +
                                  QStringLiteral(WAVEDECK_MODULES_FROM_BINDIR))};
}

} // namespace platform
