// The machine's ALSA PCMs through alsa-lib.
#include "platform/audio/PcmDevices.h"

#include <alsa/asoundlib.h>

namespace platform
{
namespace
{

// unique_ptr calls this for a non-null handle only, so a failed open leaves nothing to close.
struct PcmClose {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using PcmHandle = std::unique_ptr<snd_pcm_t, PcmClose>;

class AlsaStream final : public PcmStream
{
public:
    AlsaStream(PcmHandle pcm, PcmConfig config) : m_pcm(std::move(pcm)), m_config(config) {}

    PcmConfig config() const override { return m_config; }
    long read(int16_t* data, unsigned long frames) override
    {
        // ALSA counts frames, not samples: with 2 channels, 960 frames fill 1920 values, so data
        // needs room for frames times channels.
        return snd_pcm_readi(m_pcm.get(), data, frames);
    }
    long write(const int16_t* data, unsigned long frames) override
    {
        return snd_pcm_writei(m_pcm.get(), data, frames);
    }
    long queued() override
    {
        snd_pcm_sframes_t delay = 0;
        const int err = snd_pcm_delay(m_pcm.get(), &delay);
        return err < 0 ? err : long(delay);
    }
    // The final 1 keeps alsa-lib from printing a message for the recovery; an error it does not
    // handle comes back unchanged.
    int recover(int err) override { return snd_pcm_recover(m_pcm.get(), err, 1); }
    void drop() override { snd_pcm_drop(m_pcm.get()); }

private:
    PcmHandle m_pcm;
    PcmConfig m_config;
};

QString failed(const char* what, int err)
{
    return QStringLiteral("%1 failed (%2)")
        .arg(QLatin1String(what), QString::fromLocal8Bit(snd_strerror(err)));
}

class AlsaDevices final : public PcmDevices
{
public:
    std::unique_ptr<PcmStream> open(const QString& name, Direction direction,
                                    const Request& request, QString* why) override
    {
        const auto fail = [why](const QString& text) -> std::unique_ptr<PcmStream> {
            if (why) *why = text;
            return nullptr;
        };
        snd_pcm_t* raw = nullptr;
        int err = snd_pcm_open(&raw, name.toLocal8Bit().constData(),
                               direction == Direction::Capture ? SND_PCM_STREAM_CAPTURE
                                                               : SND_PCM_STREAM_PLAYBACK,
                               SND_PCM_NONBLOCK);
        if (err < 0) return fail(failed("opening", err));
        // From here each early return closes the device through the handle.
        PcmHandle pcm(raw);
        // Opened without waiting (a blocking open of a busy device waits until it is free, and
        // the loop's thread with it); reads and writes then wait for their frames.
        if ((err = snd_pcm_nonblock(pcm.get(), 0)) < 0) return fail(failed("opening", err));

        snd_pcm_hw_params_t* hw = nullptr;
        // Taken from the stack of this call, so it must not be freed or kept past the return.
        snd_pcm_hw_params_alloca(&hw);
        // Starts from all the device can do; each call below narrows that, so earlier choices
        // limit the later ones.
        snd_pcm_hw_params_any(pcm.get(), hw);
        unsigned rate = request.rate;
        unsigned channels = request.channels;
        snd_pcm_uframes_t period = request.periodFrames;
        // With the defaults this is 960 * 4 = 3840 frames, 80 ms at 48000 Hz.
        snd_pcm_uframes_t buffer = request.periodFrames * request.periods;
        // These two are exact, unlike the near calls below, because read() and write() pass
        // interleaved int16_t frames.
        if ((err = snd_pcm_hw_params_set_access(pcm.get(), hw, SND_PCM_ACCESS_RW_INTERLEAVED)) <
                0 ||
            (err = snd_pcm_hw_params_set_format(pcm.get(), hw, SND_PCM_FORMAT_S16)) < 0)
            return fail(failed("choosing 16-bit interleaved frames", err));
        // Each near call writes back what it chose, so rate and channels may differ from the
        // request.
        if ((err = snd_pcm_hw_params_set_channels_near(pcm.get(), hw, &channels)) < 0 ||
            (err = snd_pcm_hw_params_set_rate_near(pcm.get(), hw, &rate, nullptr)) < 0 ||
            (err = snd_pcm_hw_params_set_period_size_near(pcm.get(), hw, &period, nullptr)) < 0 ||
            (err = snd_pcm_hw_params_set_buffer_size_near(pcm.get(), hw, &buffer)) < 0 ||
            (err = snd_pcm_hw_params(pcm.get(), hw)) < 0)
            return fail(failed("setting the rate, channels and buffer", err));
        // Read from the settled configuration, so that PcmConfig and the thresholds below use the
        // sizes in force.
        snd_pcm_hw_params_get_period_size(hw, &period, nullptr);
        snd_pcm_hw_params_get_buffer_size(hw, &buffer);

        snd_pcm_sw_params_t* sw = nullptr;
        snd_pcm_sw_params_alloca(&sw);
        snd_pcm_sw_params_current(pcm.get(), sw);
        // Queued frames could never reach a threshold above the buffer: 5000 asked for with a
        // buffer of 3840 becomes 3840.
        if (direction == Direction::Playback && request.startThreshold > 0)
            snd_pcm_sw_params_set_start_threshold(
                pcm.get(), sw, std::min<snd_pcm_uframes_t>(request.startThreshold, buffer));
        // A waiting call is woken once a whole period can be moved.
        snd_pcm_sw_params_set_avail_min(pcm.get(), sw, period);
        if ((err = snd_pcm_sw_params(pcm.get(), sw)) < 0)
            return fail(failed("setting the start threshold", err));
        if ((err = snd_pcm_prepare(pcm.get())) < 0) return fail(failed("preparing", err));
        return std::make_unique<AlsaStream>(std::move(pcm),
                                            PcmConfig{rate, channels, period, buffer});
    }
};

} // namespace

PcmDevices& alsaPcmDevices()
{
    // Made on the first call and shared by all callers until the program ends.
    static AlsaDevices devices;
    return devices;
}

int alsaCardIndex(const QString& id)
{
    const int index = snd_card_get_index(id.toLocal8Bit().constData());
    return index < 0 ? -1 : index;
}

} // namespace platform
