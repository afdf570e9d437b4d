/*
 * Simulates one capture and one playback stream on a shared time line. The streams hold no state
 * of their own beyond direction and configuration: they forward to the script, which must outlive
 * them. Whatever moves time, a waiting read, a waiting write or stall(), goes through advance(),
 * which fills the capture and drains the playback together, each at its own clock. An overrun or
 * underrun marks its side as broken, and reads or writes there return -EPIPE until recover() or a
 * new open() clears it.
 */
#include "fakes/PcmScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace platform
{

class PcmScript::Stream final : public PcmStream
{
public:
    Stream(PcmScript& script, bool capture, PcmConfig config)
        : m_script(script), m_capture(capture), m_config(config)
    {
    }
    ~Stream() override
    {
        // Closed: nothing plays any more (not counted as a drop the loop asked for).
        if (m_capture) {
            m_script.m_available = 0;
        } else {
            m_script.m_queued = 0;
            m_script.m_playing = false;
        }
        (m_capture ? m_script.m_captureOpen : m_script.m_playbackOpen) = false;
    }

    PcmConfig config() const override { return m_config; }
    long read(int16_t* data, unsigned long frames) override
    {
        // Using a stream against its direction fails without moving the time.
        return m_capture ? m_script.read(data, frames) : -EBADFD;
    }
    long write(const int16_t* data, unsigned long frames) override
    {
        return m_capture ? -EBADFD : m_script.write(data, frames);
    }
    long queued() override
    {
        if (m_capture) return long(m_script.m_available);
        return m_script.m_playbackBroken ? -EPIPE : long(m_script.m_queued);
    }
    int recover(int err) override { return m_script.recover(m_capture, err); }
    void drop() override
    {
        if (m_capture) {
            m_script.m_available = 0;
            return;
        }
        m_script.m_queued = 0;
        m_script.m_playing = false;
        ++m_script.m_drops;
    }

private:
    PcmScript& m_script;
    bool m_capture;
    PcmConfig m_config;
};

void PcmScript::addCapture(const QString& name, Device device, Source source)
{
    m_captures[name] = Named{device, std::move(source)};
}

void PcmScript::addPlayback(const QString& name, Device device)
{
    m_playbacks[name] = Named{device, {}};
}

void PcmScript::remove(const QString& name)
{
    m_captures.erase(name);
    m_playbacks.erase(name);
}

void PcmScript::stall(double seconds)
{
    advance(seconds);
}

void PcmScript::failNextRead(int err, bool unrecoverable)
{
    m_readError = err;
    m_readFatal = unrecoverable;
}

void PcmScript::failNextWrite(int err, bool unrecoverable)
{
    m_writeError = err;
    m_writeFatal = unrecoverable;
}

std::unique_ptr<PcmStream> PcmScript::open(const QString& name, Direction direction,
                                           const Request& request, QString* why)
{
    const bool capture = direction == Direction::Capture;
    auto& table = capture ? m_captures : m_playbacks;
    const auto it = table.find(name);
    const int err = it == table.end() ? ENOENT : it->second.device.openError;
    // An error of 0 with the direction already open becomes EBUSY, since the script has state for
    // just one stream each way.
    if (err != 0 || (capture ? m_captureOpen : m_playbackOpen)) {
        if (why) *why = QStringLiteral("error %1").arg(err ? err : EBUSY);
        return nullptr;
    }
    ++m_opens;
    const Device& d = it->second.device;
    PcmConfig config;
    config.rate = d.rate;
    config.channels = d.channels;
    // Scales the period to the device's rate so that it lasts equally long: 480 frames requested
    // at 48000 become 441 on a 44100 device.
    config.periodFrames = request.periodFrames * d.rate / request.rate;
    config.bufferFrames = config.periodFrames * request.periods;
    if (capture) {
        // A copy, so remove() does not disturb a capture that is already open.
        m_capture = it->second;
        m_captureConfig = config;
        m_captureOpen = true;
        m_available = 0;
        m_captureBroken = false;
    } else {
        m_playbackConfig = config;
        // At least 1, so an empty queue never starts the playback, and at most the buffer, since a
        // higher threshold could not be reached.
        m_startThreshold =
            std::clamp<unsigned long>(request.startThreshold, 1, config.bufferFrames);
        m_playbackOpen = true;
        m_queued = 0;
        m_playing = false;
        m_playbackBroken = false;
        m_playbackClock = d.clock;
    }
    return std::make_unique<Stream>(*this, capture, config);
}

void PcmScript::advance(double seconds)
{
    m_now += seconds;
    if (m_captureOpen && !m_captureBroken) {
        m_available += seconds * m_captureConfig.rate * m_capture.device.clock;
        // The excess is cut off and a broken capture gathers nothing more, so one long stall
        // counts as one overrun.
        if (m_available > double(m_captureConfig.bufferFrames)) {
            m_captureBroken = true;
            m_available = double(m_captureConfig.bufferFrames);
            ++m_overruns;
        }
    }
    if (m_playbackOpen && m_playing) {
        const double played = seconds * m_playbackConfig.rate * m_playbackClock;
        // Running exactly empty is an underrun too; the playback stops and later time does not
        // count it again.
        if (played >= m_queued) {
            m_queued = 0;
            m_playing = false;
            m_playbackBroken = true;
            ++m_underruns;
        } else {
            m_queued -= played;
        }
    }
}

long PcmScript::read(int16_t* data, unsigned long frames)
{
    // The scripted failure comes before any other check and is used up here; whether recover() may
    // succeed is passed on in m_fatal.
    if (m_readError != 0) {
        const int err = m_readError;
        m_readError = 0;
        m_fatal = m_readFatal;
        return -err;
    }
    if (m_captureBroken) return -EPIPE;
    const double perSecond = m_captureConfig.rate * m_capture.device.clock;
    while (m_available < double(frames)) {
        // Waits just long enough: 480 missing frames at 48000 per second take 10 ms. The added
        // nanosecond keeps rounding from leaving the count slightly short. A request larger than
        // the buffer ends as an overrun, not an endless loop.
        advance((double(frames) - m_available) / perSecond + 1e-9);
        if (m_captureBroken) return -EPIPE;
    }
    const unsigned ch = m_captureConfig.channels;
    for (unsigned long f = 0; f < frames; ++f)
        for (unsigned c = 0; c < ch; ++c)
            data[f * ch + c] = m_capture.source ? m_capture.source(m_captured + f, c) : 0;
    // Not reset by open(), so a reopened capture goes on in the source where the last one stopped.
    m_captured += frames;
    m_available -= double(frames);
    return long(frames);
}

long PcmScript::write(const int16_t* data, unsigned long frames)
{
    if (m_writeError != 0) {
        const int err = m_writeError;
        m_writeError = 0;
        m_fatal = m_writeFatal;
        return -err;
    }
    if (m_playbackBroken) return -EPIPE;
    const double buffer = double(m_playbackConfig.bufferFrames);
    // Waits only while playing, as a stopped playback frees no room. With a buffer of 1920, 1800
    // queued and 480 to write, 360 frames must play first, 7.5 ms at 48000. If the queue runs dry
    // during the wait, nothing is written.
    if (m_playing && buffer - m_queued < double(frames)) {
        advance((double(frames) - (buffer - m_queued)) / (m_playbackConfig.rate * m_playbackClock) +
                1e-9);
        if (m_playbackBroken) return -EPIPE;
    }
    // A stopped playback can take fewer frames than offered, even 0 when full; the caller learns
    // the count from the result.
    const unsigned long n =
        std::min<unsigned long>(frames, (unsigned long)std::floor(buffer - m_queued));
    m_queued += double(n);
    m_written += n;
    m_lastWritten.assign(data, data + n * m_playbackConfig.channels);
    if (!m_playing && m_queued >= double(m_startThreshold)) {
        m_playing = true;
        ++m_starts;
    }
    return long(n);
}

int PcmScript::recover(bool capture, int err)
{
    // Returns the error unchanged and leaves the stream broken when it cannot be recovered.
    // m_fatal serves both directions and holds until the next scripted failure sets it anew.
    if (m_fatal || (err != -EPIPE && err != -ESTRPIPE && err != -EINTR)) return err;
    if (capture) {
        m_captureBroken = false;
        m_available = 0;
    } else {
        // The queue is empty afterwards, so playing resumes only once writes reach the start
        // threshold again.
        m_playbackBroken = false;
        m_queued = 0;
        m_playing = false;
    }
    return 0;
}

} // namespace platform
