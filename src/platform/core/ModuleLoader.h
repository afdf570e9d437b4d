#pragma once

#include "platform/core/ModuleLinker.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace platform
{

// What every module's one entry point returns first: the interface it was built with and what it
// is. A module's table of functions starts with it.
struct ModuleHeader {
    std::uint32_t version;
    const char* kind;
};

// The C name of that entry point: `const ModuleHeader* wavedeck_module_entry(void)`.
inline constexpr char ModuleEntryName[] = "wavedeck_module_entry";
using ModuleEntryFunction = const ModuleHeader* (*)();

// A module's table, with the library it lives in kept open while this lasts.
struct LoadedModule {
    std::shared_ptr<ModuleLibrary> library;
    const ModuleHeader* header = nullptr; // null when the module could not be had
    QString path;                         // where it was loaded from
};

// Finds the program's modules in its folders, in order, and takes the first file of the name
// that is there: opened, its entry point called, its kind and version checked.
class ModuleLoader
{
public:
    ModuleLoader(ModuleLinker& linker, QStringList folders);

    // The module fileName of this kind and version, or an empty LoadedModule and *why: one line
    // naming the file (or the folders looked in) and what was wrong with it.
    LoadedModule load(const QString& fileName, const char* kind, std::uint32_t version,
                      QString* why) const;

    const QStringList& folders() const { return m_folders; }

private:
    ModuleLinker& m_linker;
    QStringList m_folders;
};

// Where the program's modules are: beside the program (the build tree), then the installed
// library folder relative to the program's own.
QStringList programModuleFolders();

} // namespace platform
