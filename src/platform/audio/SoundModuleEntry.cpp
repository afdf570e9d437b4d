// The sound module's entry point: the one symbol wavedeck-sound.so exports.
#include "platform/audio/PcmDevices.h"
#include "platform/audio/SoundLoop.h"
#include "platform/audio/SoundLoopChoice.h"
#include "platform/audio/SoundModuleTable.h"
#include "platform/audio/SoundServer.h"

namespace
{

std::unique_ptr<platform::SoundLoop> openLoop(const platform::SoundRoute& route,
                                              int serverTimeoutMs, QString* note)
{
    // Through the user's sound server where one runs: it holds the devices.
    QString none;
    return platform::chooseSoundLoop(route, platform::connectSoundServer(serverTimeoutMs, &none),
                                     platform::alsaPcmDevices(), platform::alsaCardIndex, note);
}

constexpr platform::SoundModuleTable kTable{
    {platform::SoundModuleTable::Version, platform::SoundModuleTable::Kind}, &openLoop};

} // namespace

extern "C" __attribute__((visibility("default"))) const platform::ModuleHeader*
wavedeck_module_entry()
{
    return &kTable.header;
}
