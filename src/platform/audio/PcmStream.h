#pragma once

#include <cstdint>

namespace platform
{

// What a PCM was opened with: interleaved signed 16-bit frames.
struct PcmConfig {
    unsigned rate = 0;
    unsigned channels = 0;
    unsigned long periodFrames = 0;
    unsigned long bufferFrames = 0;
};

// One opened ALSA PCM, capture or playback: the few calls the sound loop makes. Errors are
// negative errno values, as ALSA returns them.
class PcmStream
{
public:
    PcmStream() = default;
    PcmStream(const PcmStream&) = delete;
    PcmStream& operator=(const PcmStream&) = delete;
    virtual ~PcmStream() = default;

    virtual PcmConfig config() const = 0;
    // Reads up to frames frames, waiting for them; the number read or an error.
    virtual long read(int16_t* data, unsigned long frames) = 0;
    // Writes up to frames frames, waiting for room; the number written or an error.
    virtual long write(const int16_t* data, unsigned long frames) = 0;
    // Frames written and not yet played (snd_pcm_delay); an error when the stream broke.
    virtual long queued() = 0;
    // After an xrun or a suspend: the stream prepared again (snd_pcm_recover), or an error.
    virtual int recover(int err) = 0;
    // Stops at once, dropping what is queued (snd_pcm_drop).
    virtual void drop() = 0;
};

} // namespace platform
