#pragma once

namespace platform
{

// A shared object opened at run time, closed when this goes: its symbols looked up by name.
class ModuleLibrary
{
public:
    ModuleLibrary() = default;
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;
    virtual ~ModuleLibrary() = default;

    // The address of the symbol, null when the library has none of that name.
    virtual void* symbol(const char* name) const = 0;
};

} // namespace platform
