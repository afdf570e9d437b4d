#pragma once

#include <QString>

namespace platform
{

// A radio's sound played while it is wanted: capture to output, on a thread of its own.
// Nothing here waits on a device.
class SoundLoop
{
public:
    SoundLoop() = default;
    SoundLoop(const SoundLoop&) = delete;
    SoundLoop& operator=(const SoundLoop&) = delete;
    virtual ~SoundLoop() = default;

    // Starts or stops the sound; a stop silences the output at once.
    virtual void setRunning(bool running) = 0;
    virtual bool running() const = 0;
    // The factor every sample is played with, 0 (silence) to 1 (as captured).
    virtual void setGain(float gain) = 0;
    virtual QString input() const = 0;
    virtual QString output() const = 0;
    // How the sound gets there: "ALSA directly", "through PipeWire", "through PulseAudio".
    virtual QString way() const = 0;
};

} // namespace platform
