#pragma once

#include "platform/core/ModuleLoader.h"

#include <QString>
#include <memory>

namespace platform
{

class SoundLoop;
struct SoundRoute;

// The sound module (wavedeck-sound.so): the loops that need ALSA, speexdsp and libpulse, loaded
// only for a radio whose sound is looped. Its entry point returns this table.
struct SoundModuleTable {
    // Raised on every change of the table or of what its functions take and return.
    static constexpr std::uint32_t Version = 1;
    static constexpr char Kind[] = "sound";
    static constexpr char FileName[] = "wavedeck-sound.so";

    ModuleHeader header;
    // The loop that plays route: the user's sound server's loopback where one answers within
    // serverTimeoutMs, else ALSA directly (chooseSoundLoop). *note: one line for the user, "" when
    // there is nothing to say.
    std::unique_ptr<SoundLoop> (*openLoop)(const SoundRoute& route, int serverTimeoutMs,
                                           QString* note);
};

} // namespace platform
