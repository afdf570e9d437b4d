/*
 * Answers the V4L2 radio ioctls from a profile and a shared radio object, so that code written for
 * a device node can run without one. A call is counted first, refused with ENODEV if the handle is
 * dead, then given a fault if a test has set one, and otherwise passed to its handler. Handlers
 * return 0 or a positive errno value. Frequency, mute and volume live on the radio and so show
 * through its other handles too; a handle keeps just its path, blocking mode and generation.
 */
#include "fakes/V4l2DeviceScript.h"

#include "rds/RdsSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace platform
{
namespace
{

// N is the size of the array itself, and at most N - 1 bytes are copied over zeros, so the text
// always ends in a null: 40 bytes into a 32-byte field leave 31 and the terminator.
template <size_t N> void copyText(__u8 (&to)[N], const QByteArray& text)
{
    std::memset(to, 0, N);
    std::memcpy(to, text.constData(), std::min<size_t>(N - 1, size_t(text.size())));
}

} // namespace

// The generation is read through m_radio because the parameter has been moved from by then, so
// m_radio must stay declared before m_generation.
V4l2DeviceScript::V4l2DeviceScript(QString path, std::shared_ptr<V4l2ScriptedRadio> radio,
                                   bool blocking)
    : m_path(std::move(path)), m_radio(std::move(radio)), m_blocking(blocking),
      m_generation(m_radio->generation())
{
}

// Both tests are needed. While the radio is out, present() is false; once it is back, only the
// generation tells: a handle opened at 0 meets 1 and stays dead.
bool V4l2DeviceScript::dead() const
{
    return !m_radio->present() || m_radio->generation() != m_generation;
}

std::unique_ptr<V4l2Device> V4l2DeviceScript::openBlocking(int* err)
{
    if (dead()) {
        if (err) *err = ENODEV;
        return nullptr;
    }
    return std::make_unique<V4l2DeviceScript>(m_path, m_radio, true);
}

namespace
{

// A handle's reader on the radio's one source of records.
class SharedRdsSource final : public rds::RdsSource
{
public:
    // The caller owns its reader while the radio keeps the source, so destroying a reader leaves
    // the source with the radio. stop() does go through to the shared source.
    explicit SharedRdsSource(std::shared_ptr<rds::RdsSource> source) : m_source(std::move(source))
    {
    }
    bool read(QByteArray& out) override { return m_source->read(out); }
    void stop() override { m_source->stop(); }

private:
    std::shared_ptr<rds::RdsSource> m_source;
};

} // namespace

std::unique_ptr<rds::RdsSource> V4l2DeviceScript::openRds(int* err)
{
    // A radio that is gone gives ENODEV whether or not it has a source.
    if (dead() || !m_radio->rds()) {
        if (err) *err = dead() ? ENODEV : ENOTTY;
        return nullptr;
    }
    m_radio->noteRdsOpen();
    return std::make_unique<SharedRdsSource>(m_radio->rds());
}

int V4l2DeviceScript::ioctl(unsigned long request, void* arg)
{
    m_radio->noteCall(request);
    if (dead()) return ENODEV;
    // A fault is used up by live handles only and keeps the handler from running: a faulted
    // S_FREQUENCY is in calls() but not in tunings().
    if (const int err = m_radio->takeFault(request)) return err;
    return answer(request, arg);
}

int V4l2DeviceScript::answer(unsigned long request, void* arg)
{
    switch (request) {
    case VIDIOC_QUERYCAP:
        return queryCap(*static_cast<v4l2_capability*>(arg));
    case VIDIOC_G_TUNER:
        return getTuner(*static_cast<v4l2_tuner*>(arg));
    case VIDIOC_ENUM_FREQ_BANDS:
        return enumBands(*static_cast<v4l2_frequency_band*>(arg));
    case VIDIOC_G_FREQUENCY:
        return getFrequency(*static_cast<v4l2_frequency*>(arg));
    case VIDIOC_S_FREQUENCY:
        return setFrequency(*static_cast<const v4l2_frequency*>(arg));
    case VIDIOC_QUERYCTRL:
        return queryControl(*static_cast<v4l2_queryctrl*>(arg));
    case VIDIOC_G_CTRL:
        return getControl(*static_cast<v4l2_control*>(arg));
    case VIDIOC_S_CTRL:
        return setControl(*static_cast<const v4l2_control*>(arg));
    case VIDIOC_S_HW_FREQ_SEEK:
        return seek(*static_cast<const v4l2_hw_freq_seek*>(arg));
    default:
        return ENOTTY;
    }
}

int V4l2DeviceScript::queryCap(v4l2_capability& cap) const
{
    const V4l2RadioProfile& p = m_radio->profile();
    cap = {};
    copyText(cap.driver, p.driver);
    copyText(cap.card, p.card);
    copyText(cap.bus_info, p.busInfo);
    cap.version = 0x060100;
    cap.device_caps = p.deviceCaps;
    cap.capabilities = p.deviceCaps | V4L2_CAP_DEVICE_CAPS;
    return 0;
}

int V4l2DeviceScript::getTuner(v4l2_tuner& t) const
{
    if (t.index != 0) return EINVAL;
    const V4l2RadioProfile& p = m_radio->profile();
    const quint32 index = t.index;
    t = {};
    t.index = index;
    copyText(t.name, "FM");
    t.type = V4L2_TUNER_RADIO;
    t.capability = p.tunerCaps;
    t.rangelow = p.rangeLow;
    t.rangehigh = p.rangeHigh;
    // rawSignal goes out unclamped, and where the subchannels below depend on the signal they use
    // this value.
    t.signal = p.rawSignal ? *p.rawSignal : m_radio->signalAt(m_radio->frequency());
    if (p.subchannels == V4l2RadioProfile::Subchannels::CannotTell) {
        t.rxsubchans = V4L2_TUNER_SUB_MONO | V4L2_TUNER_SUB_STEREO;
    } else if (p.subchannels == V4l2RadioProfile::Subchannels::BySignal) {
        t.rxsubchans = t.signal >= 0x8000 ? V4L2_TUNER_SUB_STEREO : V4L2_TUNER_SUB_MONO;
    } else {
        // A station in reach is not enough: the profile's signal function may give 0 there, and
        // then the answer is mono.
        const auto* s = m_radio->stationAt(m_radio->frequency());
        t.rxsubchans =
            (s && s->stereo && t.signal > 0) ? V4L2_TUNER_SUB_STEREO : V4L2_TUNER_SUB_MONO;
    }
    if (p.rdsAlways) t.rxsubchans |= V4L2_TUNER_SUB_RDS;
    t.audmode = V4L2_TUNER_MODE_STEREO;
    return 0;
}

int V4l2DeviceScript::enumBands(v4l2_frequency_band& band) const
{
    const V4l2RadioProfile& p = m_radio->profile();
    if (band.tuner != 0 || band.type != V4L2_TUNER_RADIO) return EINVAL;
    // Kept because band is cleared before it is filled. With two bands, indexes 0 and 1 answer and
    // 2 gives EINVAL, which ends the list.
    const quint32 index = band.index;
    V4l2RadioProfile::Band b;
    if (p.tunerCaps & V4L2_TUNER_CAP_FREQ_BANDS) {
        if (index >= p.bands.size()) return EINVAL;
        b = p.bands[index];
    } else {
        // The kernel's own answer for a driver without bands: the tuner's range, once.
        if (index != 0) return EINVAL;
        b = {p.rangeLow, p.rangeHigh, V4L2_BAND_MODULATION_FM};
    }
    band = {};
    band.tuner = 0;
    band.type = V4L2_TUNER_RADIO;
    band.index = index;
    band.capability = p.tunerCaps;
    band.rangelow = b.low;
    band.rangehigh = b.high;
    band.modulation = b.modulation;
    return 0;
}

int V4l2DeviceScript::getFrequency(v4l2_frequency& f) const
{
    if (f.tuner != 0) return EINVAL;
    f.type = V4L2_TUNER_RADIO;
    const auto& readBack = m_radio->profile().readBack;
    f.frequency = readBack ? readBack(m_radio->frequency()) : m_radio->frequency();
    return 0;
}

int V4l2DeviceScript::setFrequency(const v4l2_frequency& f)
{
    // Noted as sent, before the checks, so refused tunings are recorded too. With the default
    // profile 1000000 is noted and the radio goes to 1400000.
    m_radio->noteTuning(f.frequency);
    if (f.tuner != 0 || f.type != V4L2_TUNER_RADIO) return EINVAL;
    m_radio->setFrequency(m_radio->settle(f.frequency));
    return 0;
}

int V4l2DeviceScript::queryControl(v4l2_queryctrl& q) const
{
    const V4l2RadioProfile& p = m_radio->profile();
    // The id must match exactly, so one carrying V4L2_CTRL_FLAG_NEXT_CTRL gets EINVAL like a
    // control the profile lacks.
    const quint32 id = q.id;
    if (id == V4L2_CID_AUDIO_VOLUME && p.volume) {
        q = {};
        q.id = id;
        q.type = V4L2_CTRL_TYPE_INTEGER;
        copyText(q.name, "Volume");
        q.minimum = p.volume->minimum;
        q.maximum = p.volume->maximum;
        q.step = p.volume->step;
        q.default_value = p.volume->initial;
        return 0;
    }
    if (id == V4L2_CID_AUDIO_MUTE && p.hasMute) {
        q = {};
        q.id = id;
        q.type = V4L2_CTRL_TYPE_BOOLEAN;
        copyText(q.name, "Mute");
        q.minimum = 0;
        q.maximum = 1;
        q.step = 1;
        q.default_value = p.mutedAtPowerOn ? 1 : 0;
        return 0;
    }
    return EINVAL;
}

int V4l2DeviceScript::getControl(v4l2_control& c) const
{
    const V4l2RadioProfile& p = m_radio->profile();
    if (c.id == V4L2_CID_AUDIO_VOLUME && p.volume) {
        c.value = m_radio->volume();
        return 0;
    }
    if (c.id == V4L2_CID_AUDIO_MUTE && p.hasMute) {
        c.value = m_radio->muted() ? 1 : 0;
        return 0;
    }
    return EINVAL;
}

int V4l2DeviceScript::setControl(const v4l2_control& c)
{
    m_radio->noteControl(c.id, c.value);
    const V4l2RadioProfile& p = m_radio->profile();
    if (c.id == V4L2_CID_AUDIO_VOLUME && p.volume) {
        // A value outside the limits is refused, not clamped, and the volume stays as it was.
        if (c.value < p.volume->minimum || c.value > p.volume->maximum) return ERANGE;
        m_radio->setVolume(c.value);
        return 0;
    }
    if (c.id == V4L2_CID_AUDIO_MUTE && p.hasMute) {
        if (c.value != 0 && c.value != 1) return ERANGE;
        m_radio->setMuted(c.value == 1);
        return 0;
    }
    return EINVAL;
}

// The refusals have an order: a missing seek capability gives ENOTTY even on a non-blocking
// handle, and EAGAIN comes before the request's fields are looked at.
int V4l2DeviceScript::seek(const v4l2_hw_freq_seek& s)
{
    m_radio->noteSeek(s);
    const V4l2RadioProfile& p = m_radio->profile();
    if (!(p.deviceCaps & V4L2_CAP_HW_FREQ_SEEK)) return ENOTTY;
    // A non-blocking handle gets no seek at all.
    if (!m_blocking) return EAGAIN;
    if (s.tuner != 0 || s.type != V4L2_TUNER_RADIO) return EINVAL;
    if (s.wrap_around && !(p.tunerCaps & V4L2_TUNER_CAP_HWSEEK_WRAP)) return EINVAL;
    if (!s.wrap_around && !(p.tunerCaps & V4L2_TUNER_CAP_HWSEEK_BOUNDED)) return EINVAL;
    for (const quint32 r : s.reserved)
        if (r != 0) return EINVAL;
    quint32 low = p.rangeLow, high = p.rangeHigh;
    // Both limits zero means the whole tuner range. Otherwise they must equal one band's two
    // edges, unless V4L2_TUNER_CAP_HWSEEK_PROG_LIM is set: with a single band 1400000 to 1728000,
    // asking for 1400000 to 1600000 needs that bit.
    if (s.rangelow || s.rangehigh) {
        bool aBand = false;
        for (const auto& b : p.bands)
            aBand = aBand || (b.low == s.rangelow && b.high == s.rangehigh);
        if (!aBand && !(p.tunerCaps & V4L2_TUNER_CAP_HWSEEK_PROG_LIM)) return EINVAL;
        low = s.rangelow;
        high = s.rangehigh;
    }
    switch (p.seek) {
    case V4l2RadioProfile::Seek::DoesNotMove:
        return 0;
    case V4l2RadioProfile::Seek::NoData:
        return ENODATA;
    case V4l2RadioProfile::Seek::FindsNext:
        break;
    }
    const quint32 from = m_radio->frequency();
    // One pass collects two candidates, whatever order the stations are in. With stations at 10,
    // 20 and 30, upward from 20 gives ahead 30 and wrapped 10; upward from 30 leaves ahead empty
    // and wrapped 10, which is taken only with wrap_around. Downward from 10, wrapped is 30.
    std::optional<quint32> ahead, wrapped;
    for (const auto& st : p.stations) {
        if (st.at < low || st.at > high || st.at == from) continue;
        const bool isAhead = s.seek_upward ? st.at > from : st.at < from;
        std::optional<quint32>& slot = isAhead ? ahead : wrapped;
        // The nearest ahead; when wrapping, the one first met from the far edge.
        const bool better = !slot || (s.seek_upward ? st.at < *slot : st.at > *slot);
        if (better) slot = st.at;
    }
    if (!ahead && s.wrap_around) ahead = wrapped;
    // Nothing found: the frequency is where it was.
    if (!ahead) return ENODATA;
    // The station's own frequency is set without settle(), so it need not lie on the grid, and a
    // seek adds nothing to tunings().
    m_radio->setFrequency(*ahead);
    return 0;
}

} // namespace platform
