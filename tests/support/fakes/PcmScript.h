#pragma once

#include "platform/audio/PcmDevices.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform
{

// Scripted ALSA: named capture and playback devices on clocks of their own, on one simulated
// time. A read waits (the time moves on) until the capture clock has delivered its frames, a
// write waits until the playback clock has made room; meanwhile the playback plays what is
// queued, and runs dry, or the capture overflows, as real devices would. Nothing sleeps.
class PcmScript final : public PcmDevices
{
public:
    struct Device {
        unsigned rate = 48000;
        unsigned channels = 2;
        double clock = 1.0; // how fast its clock runs against the nominal rate
        int openError = 0;  // opening fails with it
    };
    // The capture's sound: the sample of a channel at a frame.
    using Source = std::function<int16_t(quint64 frame, unsigned channel)>;

    void addCapture(const QString& name, Device device, Source source);
    void addPlayback(const QString& name, Device device);

    // Time passes without anyone reading or writing (the loop's thread not scheduled).
    void stall(double seconds);
    // The next read or write fails with err, once; unrecoverable makes recover() fail too.
    void failNextRead(int err, bool unrecoverable = false);
    void failNextWrite(int err, bool unrecoverable = false);

    // What the playback went through: frames queued, whether it plays, its xruns, how often it
    // started, the samples written last and every frame written in all.
    long queued() const { return long(m_queued); }
    bool playing() const { return m_playing; }
    unsigned underruns() const { return m_underruns; }
    unsigned overruns() const { return m_overruns; }
    unsigned starts() const { return m_starts; }
    unsigned drops() const { return m_drops; }
    const std::vector<int16_t>& lastWritten() const { return m_lastWritten; }
    quint64 framesWritten() const { return m_written; }
    double now() const { return m_now; }
    // Whether a capture and a playback are open now, and how often any was opened.
    bool captureOpen() const { return m_captureOpen; }
    bool playbackOpen() const { return m_playbackOpen; }
    unsigned opens() const { return m_opens; }
    // A device added before is gone: opening it fails as a missing device does.
    void remove(const QString& name);

    std::unique_ptr<PcmStream> open(const QString& name, Direction direction,
                                    const Request& request, QString* why) override;

private:
    class Stream;
    friend class Stream;

    void advance(double seconds);
    long read(int16_t* data, unsigned long frames);
    long write(const int16_t* data, unsigned long frames);
    int recover(bool capture, int err);

    struct Named {
        Device device;
        Source source;
    };
    std::map<QString, Named> m_captures;
    std::map<QString, Named> m_playbacks;

    // The open pair (one of each at a time).
    Named m_capture;
    PcmConfig m_captureConfig;
    PcmConfig m_playbackConfig;
    unsigned long m_startThreshold = 0;
    double m_playbackClock = 1.0;
    bool m_captureOpen = false;
    bool m_playbackOpen = false;

    double m_now = 0.0;
    double m_available = 0.0; // frames the capture holds
    quint64 m_captured = 0;   // frames read in all: the source's position
    bool m_captureBroken = false;
    double m_queued = 0.0;
    bool m_playing = false;
    bool m_playbackBroken = false;
    int m_readError = 0, m_writeError = 0;
    bool m_readFatal = false, m_writeFatal = false;
    bool m_fatal = false;
    unsigned m_underruns = 0, m_overruns = 0, m_starts = 0, m_drops = 0;
    std::vector<int16_t> m_lastWritten;
    quint64 m_written = 0;
    unsigned m_opens = 0;
};

} // namespace platform
