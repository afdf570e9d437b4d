#pragma once

#include "platform/audio/SoundLoop.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace platform
{

class SoundServer;

// The radio's sound looped by the user's sound server (PipeWire or PulseAudio), which holds
// the devices and corrects the drift between their clocks. A thread of its own talks to the
// server, turning a ServerLoopWorker on every change; failures are said on stderr.
class ServerSoundLoop final : public SoundLoop
{
public:
    static constexpr int kRetryMs = 2000;

    // source and sink are the server's names of the nodes (sink "": its default sink); input
    // and output the ALSA names they were found from, as the user is shown them.
    ServerSoundLoop(std::unique_ptr<SoundServer> server, QString source, QString sink,
                    QString input, QString output);
    // The loopback removed before the thread ends.
    ~ServerSoundLoop() override;

    void setRunning(bool running) override;
    bool running() const override { return m_wanted; }
    void setGain(float gain) override;
    QString input() const override { return m_input; }
    QString output() const override { return m_output; }
    QString way() const override { return m_way; }

private:
    void run(std::stop_token stop);

    std::unique_ptr<SoundServer> m_server;
    const QString m_source;
    const QString m_sink;
    const QString m_input;
    const QString m_output;
    const QString m_way;
    std::atomic<bool> m_wanted{false};
    std::atomic<float> m_gain{1.0f};
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    unsigned m_changes = 0; // under m_mutex
    std::jthread m_thread;  // last: it starts once everything it reads is there
};

} // namespace platform
