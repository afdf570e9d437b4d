/*
 * Ties a loop to the library that holds its code, letting the loop go before the library
 * reference.
 */
#include "platform/audio/ModuleSoundLoop.h"

#include "platform/core/ModuleLibrary.h"

namespace platform
{

ModuleSoundLoop::ModuleSoundLoop(std::shared_ptr<ModuleLibrary> library,
                                 std::unique_ptr<SoundLoop> loop)
    : m_library(std::move(library)), m_loop(std::move(loop))
{
}

ModuleSoundLoop::~ModuleSoundLoop()
{
    m_loop.reset();
}

} // namespace platform
