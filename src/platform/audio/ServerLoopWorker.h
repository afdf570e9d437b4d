#pragma once

#include <QString>
#include <functional>

namespace platform
{

class SoundServer;

// What the server loop's thread does on a change: the server's loopback started while the
// sound is wanted, with the gain as its volume, and removed once it is not. A failure is said
// once (until the sound plays again) and left for a later try.
class ServerLoopWorker
{
public:
    // The server's buffering asked for: its part of the latency.
    static constexpr unsigned kLatencyMs = 30;

    enum class Next {
        Done,      // as wanted until the next change
        RetryLater // the server failed: try again after a pause
    };

    ServerLoopWorker(SoundServer& server, QString source, QString sink,
                     std::function<void(const QString&)> say);
    // The loopback removed: nothing of the program plays on after it.
    ~ServerLoopWorker();
    ServerLoopWorker(const ServerLoopWorker&) = delete;
    ServerLoopWorker& operator=(const ServerLoopWorker&) = delete;

    Next turn(bool wanted, float gain);
    bool playing() const { return m_loopback >= 0; }

private:
    void stop();
    Next failed(const QString& why);

    SoundServer& m_server;
    QString m_source;
    QString m_sink;
    std::function<void(const QString&)> m_say;
    int m_loopback = -1;
    float m_gain = -1.0f; // the volume the loopback has, -1 before it is set
    QString m_lastFailure;
};

} // namespace platform
