#pragma once

#include "platform/audio/SoundLoop.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform
{

class PcmDevices;

// The sound loop on its own thread, which turns a SoundLoopWorker: it waits while the sound is
// not wanted, and a few seconds after a device failed before it tries again. Failures are said
// on stderr.
class ThreadedSoundLoop final : public SoundLoop
{
public:
    static constexpr int kRetryMs = 2000;

    ThreadedSoundLoop(PcmDevices& devices, QString input, QString output);
    // Stops the sound and waits for the thread, which ends within a period.
    ~ThreadedSoundLoop() override;

    void setRunning(bool running) override;
    bool running() const override { return m_wanted; }
    void setGain(float gain) override { m_gain = gain; }
    QString input() const override { return m_input; }
    QString output() const override { return m_output; }
    QString way() const override { return QStringLiteral("ALSA directly"); }

    // How the pump under way is doing, for measurements: the playback's fill in frames, the
    // rate's correction, the xruns since the sound last started.
    struct Stats {
        long fill = 0;
        long target = 0;
        double ppm = 0.0;
        unsigned underruns = 0;
        unsigned overruns = 0;
    };
    Stats stats() const;

private:
    void run(std::stop_token stop);

    PcmDevices& m_devices;
    const QString m_input;
    const QString m_output;
    std::atomic<bool> m_wanted{false};
    std::atomic<float> m_gain{1.0f};
    std::atomic<long> m_fill{0};
    std::atomic<long> m_target{0};
    std::atomic<double> m_ppm{0.0};
    std::atomic<unsigned> m_underruns{0};
    std::atomic<unsigned> m_overruns{0};
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::jthread m_thread; // last: it starts once everything it reads is there
};

} // namespace platform
