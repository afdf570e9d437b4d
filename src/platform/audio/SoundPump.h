#pragma once

#include "platform/audio/PcmDevices.h"

#include <QString>
#include <memory>
#include <vector>

struct SpeexResamplerState_;

namespace platform
{

// Sound from a capture PCM to a playback PCM, one capture period a step. The two devices run on
// clocks of their own: the resampling rate follows how full the playback buffer is, so that
// a difference between the clocks neither fills nor drains it. The caller's thread does the
// waiting, inside step().
class SoundPump
{
public:
    // A step takes this long on the capture's clock; the playback buffer is kept this full.
    // Between them they are the loop's latency: a frame waits up to a period to be read, then
    // behind the fill level to be played.
    static constexpr unsigned kPeriodMs = 10;
    static constexpr unsigned kTargetPeriods = 3;
    static constexpr unsigned kPlaybackPeriods = 12;
    static constexpr unsigned kCapturePeriods = 12;
    // The furthest the rate is moved off its nominal value, in parts per million.
    static constexpr double kMaxPpm = 5000.0;

    SoundPump(PcmDevices& devices, QString input, QString output);
    ~SoundPump();
    SoundPump(const SoundPump&) = delete;
    SoundPump& operator=(const SoundPump&) = delete;

    // Opens both devices and queues silence up to the fill level; false and *why otherwise.
    bool open(QString* why);
    // One capture period through to the playback; false and *why when a device failed for good.
    bool step(QString* why);
    // Stops both devices at once, dropping what is queued.
    void stop();

    void setGain(float gain) { m_gain = gain; }

    // The playback fill after the last step, the rate's correction, and the xruns so far.
    long fill() const { return m_fill; }
    long targetFill() const { return m_target; }
    double correctionPpm() const { return m_ppm; }
    unsigned underruns() const { return m_underruns; }
    unsigned overruns() const { return m_overruns; }

private:
    struct ResamplerFree {
        void operator()(SpeexResamplerState_* state) const;
    };

    bool writeAll(const int16_t* data, unsigned long frames, QString* why);
    // After an underrun: what the capture holds dropped, and silence queued so that it and the
    // pending frames make up the fill level.
    bool restartAtLevel(long pending, QString* why);
    bool queueSilence(unsigned long frames, QString* why);
    void follow(long fill);
    void setRatio();

    PcmDevices& m_devices;
    QString m_inputName;
    QString m_outputName;
    std::unique_ptr<PcmStream> m_capture;
    std::unique_ptr<PcmStream> m_playback;
    std::unique_ptr<SpeexResamplerState_, ResamplerFree> m_resampler;
    PcmConfig m_in;
    PcmConfig m_out;
    std::vector<int16_t> m_read;
    std::vector<int16_t> m_mixed;
    std::vector<int16_t> m_resampled;
    float m_gain = 1.0f;
    long m_target = 0;
    long m_fill = 0;
    double m_smoothed = 0.0;
    double m_integral = 0.0;
    double m_ppm = 0.0;
    quint32 m_ratioNum = 0;
    unsigned m_underruns = 0;
    unsigned m_overruns = 0;
};

} // namespace platform
