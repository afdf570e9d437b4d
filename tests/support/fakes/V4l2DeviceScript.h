#pragma once

#include "fakes/V4l2ScriptedRadio.h"
#include "platform/v4l2/V4l2Device.h"

#include <memory>

namespace platform
{

// One open handle on a scripted radio: answers the radio ioctls on the kernel's own structures
// as a driver with the radio's profile would, and records what it was sent on the radio.
class V4l2DeviceScript final : public V4l2Device
{
public:
    V4l2DeviceScript(QString path, std::shared_ptr<V4l2ScriptedRadio> radio, bool blocking);

    int ioctl(unsigned long request, void* arg) override;
    QString path() const override { return m_path; }
    std::unique_ptr<V4l2Device> openBlocking(int* err) override;
    // The radio's RDS records where the test gave it a source (V4l2ScriptedRadio::setRds).
    std::unique_ptr<rds::RdsSource> openRds(int* err) override;

    bool blocking() const { return m_blocking; }

private:
    int answer(unsigned long request, void* arg);
    int queryCap(v4l2_capability& cap) const;
    int getTuner(v4l2_tuner& t) const;
    int enumBands(v4l2_frequency_band& band) const;
    int getFrequency(v4l2_frequency& f) const;
    int setFrequency(const v4l2_frequency& f);
    int queryControl(v4l2_queryctrl& q) const;
    int getControl(v4l2_control& c) const;
    int setControl(const v4l2_control& c);
    int seek(const v4l2_hw_freq_seek& s);
    bool dead() const;

    QString m_path;
    std::shared_ptr<V4l2ScriptedRadio> m_radio;
    bool m_blocking;
    int m_generation;
};

} // namespace platform
