/*
 * Takes ownership of a shell and a share of its library, and destroys the shell before releasing
 * that share.
 */
#include "platform/shell/ModuleShell.h"

#include "platform/core/ModuleLibrary.h"

namespace platform
{

ModuleShell::ModuleShell(std::shared_ptr<ModuleLibrary> library, std::unique_ptr<Shell> shell)
    : m_library(std::move(library)), m_shell(std::move(shell))
{
}

ModuleShell::~ModuleShell()
{
    m_shell.reset();
}

} // namespace platform
