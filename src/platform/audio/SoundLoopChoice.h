#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace platform
{

class PcmDevices;
class SoundLoop;
class SoundServer;
struct SoundRoute;

// The loop that plays route: the sound server's loopback where a server runs (server not null)
// and has a source on the route's input, else the loop of the program's own on ALSA. *note
// is one line for the user where a server runs: the server's nodes used, or why it was not
// ("" when none runs).
std::unique_ptr<SoundLoop> chooseSoundLoop(const SoundRoute& route,
                                           std::unique_ptr<SoundServer> server, PcmDevices& alsa,
                                           const std::function<int(const QString&)>& cardIndex,
                                           QString* note);

} // namespace platform
