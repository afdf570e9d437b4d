#pragma once

#include <QString>
#include <memory>

namespace platform
{

class ModuleLoader;
class SoundLoop;
struct SoundRoute;

// The loop that plays route, from the sound module as loader finds it; null when the module is
// missing, broken or of another version, with *note the one line that says so ("no sound is
// looped for the radio ..."), for the radio to play without its loop. Otherwise *note is the
// module's own line about the loop chosen, "" when it has none.
std::unique_ptr<SoundLoop> loadSoundLoop(const ModuleLoader& loader, const QString& radioPath,
                                         const SoundRoute& route, int serverTimeoutMs,
                                         QString* note);

} // namespace platform
