/*
 * Loads the sound module, checks its table and asks it for a loop; a failure at any of these steps
 * ends in the same note and a null result.
 */
#include "platform/audio/SoundModule.h"

#include "platform/audio/ModuleSoundLoop.h"
#include "platform/audio/SoundModuleTable.h"
#include "platform/audio/SoundRoute.h"

namespace platform
{

std::unique_ptr<SoundLoop> loadSoundLoop(const ModuleLoader& loader, const QString& radioPath,
                                         const SoundRoute& route, int serverTimeoutMs,
                                         QString* note)
{
    QString why;
    LoadedModule module = loader.load(QLatin1String(SoundModuleTable::FileName),
                                      SoundModuleTable::Kind, SoundModuleTable::Version, &why);
    // The cast relies on header being the table's first member; a null header stays a null table.
    const auto* table = reinterpret_cast<const SoundModuleTable*>(module.header);
    std::unique_ptr<SoundLoop> loop;
    if (table && !table->openLoop) why = module.path + QStringLiteral(" has no loop in its table");
    if (table && table->openLoop) {
        loop = table->openLoop(route, serverTimeoutMs, note);
        if (!loop) why = module.path + QStringLiteral(" made no loop");
    }
    if (!loop) {
        if (note)
            *note = QStringLiteral("no sound is looped for the radio %1 (from %2): the sound "
                                   "module %3")
                        .arg(radioPath, route.input, why);
        return nullptr;
    }
    // The library travels with the loop, whose code lives in it: unloaded earlier, the loop's
    // calls and destructor would have no code to run.
    return std::make_unique<ModuleSoundLoop>(std::move(module.library), std::move(loop));
}

} // namespace platform
