#pragma once

#include "platform/core/ModuleLibrary.h"

#include <QString>
#include <memory>

namespace platform
{

// Opens the program's modules: the dynamic linker, or a table of scripted libraries in tests.
class ModuleLinker
{
public:
    ModuleLinker() = default;
    ModuleLinker(const ModuleLinker&) = delete;
    ModuleLinker& operator=(const ModuleLinker&) = delete;
    virtual ~ModuleLinker() = default;

    // Whether a file is at path, loadable or not.
    virtual bool exists(const QString& path) const = 0;
    // The library at path with everything it needs, or null and *why (the linker's own words:
    // a library it needs that is missing, a file that is no library).
    virtual std::unique_ptr<ModuleLibrary> open(const QString& path, QString* why) = 0;
};

// The machine's dynamic linker (dlopen).
ModuleLinker& machineModuleLinker();

} // namespace platform
