#include "platform/audio/SoundPump.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <speex/speex_resampler.h>

namespace platform
{
namespace
{

// The ratio's denominator: steps of 17 ppm. The resampler rescales its position by the new
// denominator over the old one in 32 bits, which larger ones overflow (and crash it).
constexpr quint32 kRatioDen = 60000;
// The fill is measured once a step and smoothed over about this many steps.
constexpr double kSmoothing = 0.05;
// The controller's horizon: an error in the fill is taken out over about this many steps.
constexpr double kHorizonSteps = 500.0;

} // namespace

void SoundPump::ResamplerFree::operator()(SpeexResamplerState_* state) const
{
    speex_resampler_destroy(state);
}

SoundPump::SoundPump(PcmDevices& devices, QString input, QString output)
    : m_devices(devices), m_inputName(std::move(input)), m_outputName(std::move(output))
{
}

SoundPump::~SoundPump() = default;

bool SoundPump::open(QString* why)
{
    PcmDevices::Request in;
    in.periodFrames = in.rate * kPeriodMs / 1000;
    in.periods = kCapturePeriods;
    QString reason;
    m_capture = m_devices.open(m_inputName, PcmDevices::Direction::Capture, in, &reason);
    if (!m_capture) {
        if (why) *why = QStringLiteral("the sound input %1: %2").arg(m_inputName, reason);
        return false;
    }
    m_in = m_capture->config();

    PcmDevices::Request out;
    out.periodFrames = out.rate * kPeriodMs / 1000;
    out.periods = kPlaybackPeriods;
    // Playback starts on a full cushion, not on the first period: started early it runs dry
    // again at once, and every restart clicks.
    out.startThreshold = out.periodFrames * kTargetPeriods;
    m_playback = m_devices.open(m_outputName, PcmDevices::Direction::Playback, out, &reason);
    if (!m_playback) {
        m_capture.reset();
        if (why) *why = QStringLiteral("the sound output %1: %2").arg(m_outputName, reason);
        return false;
    }
    m_out = m_playback->config();
    m_target = long(std::min<unsigned long>(m_out.periodFrames * kTargetPeriods,
                                            m_out.bufferFrames - m_out.periodFrames));

    int err = 0;
    m_resampler.reset(speex_resampler_init(m_out.channels, m_in.rate, m_out.rate,
                                           SPEEX_RESAMPLER_QUALITY_DEFAULT, &err));
    if (!m_resampler) {
        if (why) *why = QStringLiteral("the resampler: %1").arg(speex_resampler_strerror(err));
        return false;
    }
    speex_resampler_skip_zeros(m_resampler.get());
    m_ppm = m_smoothed = m_integral = 0.0;
    m_ratioNum = 0;
    setRatio();

    m_read.assign(m_in.periodFrames * m_in.channels, 0);
    m_mixed.assign(m_in.periodFrames * m_out.channels, 0);
    // Room for a period at the fastest ratio, and some.
    const unsigned long most =
        m_in.periodFrames * m_out.rate / m_in.rate * (1.0 + 2 * kMaxPpm * 1e-6) + 64;
    m_resampled.assign(most * m_out.channels, 0);
    m_fill = 0;
    // Queued up to just below the threshold: the first period written starts the playback.
    return queueSilence(std::max<long>(0, m_target - long(m_out.periodFrames)), why);
}

bool SoundPump::step(QString* why)
{
    const long got = m_capture->read(m_read.data(), m_in.periodFrames);
    if (got < 0) {
        // An overrun loses what the capture held; the playback cushion covers the gap.
        if (m_capture->recover(int(got)) < 0) {
            if (why)
                *why = QStringLiteral("the sound input %1 failed (error %2)")
                           .arg(m_inputName)
                           .arg(-got);
            return false;
        }
        ++m_overruns;
        return true;
    }
    if (got == 0) return true;

    // Channels as the output has them: a mono input on both sides, extra ones left out.
    const unsigned ci = m_in.channels;
    const unsigned co = m_out.channels;
    for (long f = 0; f < got; ++f)
        for (unsigned c = 0; c < co; ++c)
            m_mixed[f * co + c] = m_read[f * ci + std::min(c, ci - 1)];

    spx_uint32_t inFrames = spx_uint32_t(got);
    spx_uint32_t outFrames = spx_uint32_t(m_resampled.size() / co);
    speex_resampler_process_interleaved_int(m_resampler.get(), m_mixed.data(), &inFrames,
                                            m_resampled.data(), &outFrames);
    const float gain = m_gain;
    if (gain != 1.0f)
        for (spx_uint32_t i = 0; i < outFrames * co; ++i)
            m_resampled[i] =
                int16_t(std::clamp(std::lround(m_resampled[i] * gain), -32768L, 32767L));

    if (!writeAll(m_resampled.data(), outFrames, why)) return false;
    const long fill = m_playback->queued();
    if (fill >= 0) follow(fill);
    return true;
}

void SoundPump::stop()
{
    if (m_playback) m_playback->drop();
    if (m_capture) m_capture->drop();
}

bool SoundPump::writeAll(const int16_t* data, unsigned long frames, QString* why)
{
    int failures = 0;
    while (frames > 0) {
        const long n = m_playback->write(data, frames);
        if (n >= 0) {
            data += n * m_out.channels;
            frames -= n;
            continue;
        }
        if (m_playback->recover(int(n)) < 0 || ++failures > 3) {
            if (why)
                *why = QStringLiteral("the sound output %1 failed (error %2)")
                           .arg(m_outputName)
                           .arg(-n);
            return false;
        }
        if (n == -EPIPE) {
            ++m_underruns;
            // The cushion again before the playback restarts. What the capture took in while
            // the playback ran dry is dropped: played on top of a whole cushion it would sit
            // above the fill level for seconds, until the rate's correction had taken it out.
            if (!restartAtLevel(long(frames), why)) return false;
        }
    }
    return true;
}

bool SoundPump::restartAtLevel(long pending, QString* why)
{
    // The gap is there already: what came meanwhile goes with it, so that the latency stays the
    // fill level's. Only frames the capture holds are read, which returns at once.
    for (long backlog = m_capture->queued(); backlog > 0;) {
        const long n =
            m_capture->read(m_read.data(), std::min<unsigned long>(backlog, m_in.periodFrames));
        if (n <= 0) break;
        backlog -= n;
    }
    return queueSilence(std::max(0L, m_target - pending), why);
}

bool SoundPump::queueSilence(unsigned long frames, QString* why)
{
    const std::vector<int16_t> silence(std::max(1ul, m_out.periodFrames) * m_out.channels, 0);
    while (frames > 0) {
        const long n = m_playback->write(silence.data(), std::min(frames, m_out.periodFrames));
        if (n < 0) {
            if (why)
                *why = QStringLiteral("the sound output %1 failed (error %2)")
                           .arg(m_outputName)
                           .arg(-n);
            return false;
        }
        frames -= n;
    }
    return true;
}

// A PI controller on the smoothed fill. A step moves the fill by a period's frames times the
// relative difference of the rates, which sets its gains for the horizon, critically damped.
void SoundPump::follow(long fill)
{
    m_fill = fill;
    const double error = double(fill - m_target);
    m_smoothed += (error - m_smoothed) * kSmoothing;
    const double plant = double(m_out.periodFrames) * 1e-6; // frames per step per ppm
    const double kp = 1.0 / (plant * kHorizonSteps);
    const double ki = plant * kp * kp / 4.0;
    m_integral = std::clamp(m_integral + ki * m_smoothed, -kMaxPpm, kMaxPpm);
    m_ppm = std::clamp(kp * m_smoothed + m_integral, -kMaxPpm, kMaxPpm);
    setRatio();
}

// Fewer frames out per frame in while the buffer is fuller than wanted.
void SoundPump::setRatio()
{
    const quint32 num =
        quint32(std::llround(double(kRatioDen) * m_in.rate / m_out.rate * (1.0 + m_ppm * 1e-6)));
    if (num == m_ratioNum) return;
    m_ratioNum = num;
    speex_resampler_set_rate_frac(m_resampler.get(), num, kRatioDen, m_in.rate, m_out.rate);
}

} // namespace platform
