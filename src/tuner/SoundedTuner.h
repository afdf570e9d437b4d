#pragma once

#include "tuner/TunerDevice.h"

#include <memory>

class TV4l2Tuner;
namespace platform
{
class SoundLoop;
}

// A V4L2 radio whose sound arrives on a capture device (USB sticks): the radio as it is, with
// its sound looped to an output while it plays. Where the radio has no volume control of its
// own, the volume buttons step the loop's.
class TSoundedTuner : public TTunerDevice
{
    Q_OBJECT
public:
    // From silence to the sound as captured; each step below the top is 3 dB quieter.
    static constexpr int kVolumeSteps = 16;
    static float gainOf(int step);

    TSoundedTuner(std::unique_ptr<TV4l2Tuner> tuner, std::unique_ptr<platform::SoundLoop> loop);
    ~TSoundedTuner() override;

    TCapabilities Capabilities() const override;
    bool TuneAndSense(double mhz) override;
    double frequency() const override;
    bool Stereo() const override;
    bool On() const override;
    void SetOn(bool on) override;
    void VolumeUp() override;
    void VolumeDown() override;
    bool Muted() const override;
    void SetMuted(bool muted) override;
    quint16 port() const override;
    void setPort(quint16 port) override;
    double shownFrequency() const override;
    bool Sensed() const override;
    int SignalStrength() const override;
    bool StartSeek(bool up) override;
    bool Seeking() const override;
    void CancelSeek() override;

    // The loop's volume step, 0 (silent) to kVolumeSteps.
    int volumeStep() const { return m_step; }

private:
    // The sound plays exactly while the radio does.
    void follow();
    void stepVolume(int direction);

    std::unique_ptr<TV4l2Tuner> m_tuner;
    std::unique_ptr<platform::SoundLoop> m_loop; // after the tuner: it stops first
    int m_step = kVolumeSteps;
};
