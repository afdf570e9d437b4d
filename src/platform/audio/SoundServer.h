#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace platform
{

// The user's sound server (PipeWire through its PulseAudio protocol, or PulseAudio) as the
// radio's sound needs it: its sources and sinks with the ALSA device under each, and a loopback
// from one to the other that the server runs, drift correction included. Every call waits for
// the server's answer, a few seconds at most: call it off the GUI thread.
class SoundServer
{
public:
    // A source or sink; card and device are the ALSA card and PCM under it (-1: none).
    struct Node {
        QString name;
        QString description;
        int card = -1;
        int device = -1;
    };

    SoundServer() = default;
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;
    virtual ~SoundServer() = default;

    // "PipeWire" or "PulseAudio": which server answers.
    virtual QString kind() const = 0;
    // The sources that capture (no sink's monitor), the sinks; empty and *why on a failure.
    virtual std::vector<Node> sources(QString* why) = 0;
    virtual std::vector<Node> sinks(QString* why) = 0;
    // A loopback from source to sink ("" the server's default sink) with about latencyMs of
    // buffering; its id, or -1 and *why. A loopback this program left behind before (a crash)
    // is removed first.
    virtual int startLoopback(const QString& source, const QString& sink, unsigned latencyMs,
                              QString* why) = 0;
    // The loopback removed: silent at once.
    virtual bool stopLoopback(int id, QString* why) = 0;
    // Its playback's volume, 0 (silent) to 1 (as captured), as the server applies it.
    virtual bool setLoopbackGain(int id, float gain, QString* why) = 0;
};

// The server running for this user (no server is started for the asking), or null with *why;
// waits at most timeoutMs for it to answer.
std::unique_ptr<SoundServer> connectSoundServer(int timeoutMs, QString* why);

} // namespace platform
