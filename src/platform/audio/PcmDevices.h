#pragma once

#include "platform/audio/PcmStream.h"

#include <QString>
#include <memory>

namespace platform
{

// Opens ALSA PCMs by name: the machine's ALSA, or scripted streams in tests.
class PcmDevices
{
public:
    enum class Direction { Capture, Playback };
    struct Request {
        unsigned rate = 48000;
        unsigned channels = 2;
        unsigned long periodFrames = 960;
        unsigned periods = 4;
        // Playback starts once this many frames are queued (0: the stream's own default).
        unsigned long startThreshold = 0;
    };

    PcmDevices() = default;
    PcmDevices(const PcmDevices&) = delete;
    PcmDevices& operator=(const PcmDevices&) = delete;
    virtual ~PcmDevices() = default;

    // The device opened as near to request as it allows; null and *why set when it cannot be.
    virtual std::unique_ptr<PcmStream> open(const QString& name, Direction direction,
                                            const Request& request, QString* why) = 0;
};

// The machine's ALSA.
PcmDevices& alsaPcmDevices();
// The number of the ALSA card with this id ("Loopback") or number, -1 when there is none.
int alsaCardIndex(const QString& id);

} // namespace platform
