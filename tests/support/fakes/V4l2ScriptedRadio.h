#pragma once

#include "fakes/V4l2RadioProfile.h"

#include <map>
#include <memory>
#include <vector>

namespace rds
{
class RdsSource;
}

namespace platform
{

// One scripted radio's hardware, shared by every handle opened on it: where it is tuned, its
// controls, what it was sent, and the faults a test has in store for it. It outlives being
// unplugged, so that the same device can come back, possibly under another node.
class V4l2ScriptedRadio
{
public:
    struct ControlWrite {
        quint32 id = 0;
        int value = 0;
        bool operator==(const ControlWrite&) const = default;
    };

    explicit V4l2ScriptedRadio(V4l2RadioProfile profile);

    const V4l2RadioProfile& profile() const { return m_profile; }

    // The hardware now.
    quint32 frequency() const { return m_frequency; }
    void setFrequency(quint32 units) { m_frequency = units; }
    bool muted() const { return m_muted; }
    // Where its handles' RDS readers read (none: the radio has no RDS to read).
    void setRds(std::shared_ptr<rds::RdsSource> source) { m_rds = std::move(source); }
    const std::shared_ptr<rds::RdsSource>& rds() const { return m_rds; }
    void noteRdsOpen() { ++m_rdsOpens; }
    int rdsOpens() const { return m_rdsOpens; }
    void setMuted(bool muted) { m_muted = muted; }
    int volume() const { return m_volume; }
    void setVolume(int volume) { m_volume = volume; }
    // The signal and stations at a frequency, as the profile has them.
    int signalAt(quint32 units) const;
    const V4l2RadioProfile::Station* stationAt(quint32 units) const;
    // Where the driver goes when sent units: clamped to the range, then onto its grid.
    quint32 settle(quint32 units) const;

    // What was sent: every S_FREQUENCY value as it came, every control write (also refused
    // ones), every seek request; and how often each request was made.
    const std::vector<quint32>& tunings() const { return m_tunings; }
    const std::vector<ControlWrite>& controlWrites() const { return m_controlWrites; }
    const std::vector<v4l2_hw_freq_seek>& seeks() const { return m_seeks; }
    int calls(unsigned long request) const;
    void forget();
    void noteCall(unsigned long request) { ++m_calls[request]; }
    void noteTuning(quint32 units) { m_tunings.push_back(units); }
    void noteControl(quint32 id, int value) { m_controlWrites.push_back({id, value}); }
    void noteSeek(const v4l2_hw_freq_seek& seek) { m_seeks.push_back(seek); }

    // The next `times` calls of request fail with err (after it was counted).
    void failNext(unsigned long request, int err, int times = 1);
    // The fault in store for this call of request, or 0.
    int takeFault(unsigned long request);

    // Unplugged: every handle on it answers ENODEV, also once it is back, as the kernel's do.
    void unplug();
    // Plugged in again: in its power-on state, for handles opened from now on.
    void plugIn();
    bool present() const { return m_present; }
    // Counts the pluggings in; a handle from an earlier one is dead.
    int generation() const { return m_generation; }

private:
    void powerOn();

    V4l2RadioProfile m_profile;
    quint32 m_frequency = 0;
    bool m_muted = true;
    std::shared_ptr<rds::RdsSource> m_rds;
    int m_rdsOpens = 0;
    int m_volume = 0;
    bool m_present = true;
    int m_generation = 0;
    std::vector<quint32> m_tunings;
    std::vector<ControlWrite> m_controlWrites;
    std::vector<v4l2_hw_freq_seek> m_seeks;
    std::map<unsigned long, int> m_calls;
    struct Fault {
        int err = 0;
        int times = 0;
    };
    std::map<unsigned long, Fault> m_faults;
};

} // namespace platform
