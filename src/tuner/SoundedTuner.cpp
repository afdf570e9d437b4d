/*
 * Joins a V4L2 radio and a sound loop into one tuner: most calls pass straight to the radio, while
 * the loop runs or stops to match its power and mute state. Tuning, power and mute calls run
 * follow() after the radio has acted, and so do the radio's seek-end, loss and return signals
 * before they are emitted again from here.
 */
#include "tuner/SoundedTuner.h"

#include "platform/audio/SoundLoop.h"
#include "tuner/V4l2Tuner.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

float TSoundedTuner::gainOf(int step)
{
    if (step <= 0) return 0.0f;
    // Amplitude falls by 3 dB per step below the top: step 16 gives 1.0, step 15 about 0.71, step
    // 1 about 0.0056.
    return float(std::pow(10.0, -3.0 * (kVolumeSteps - std::min(step, kVolumeSteps)) / 20.0));
}

TSoundedTuner::TSoundedTuner(std::unique_ptr<TV4l2Tuner> tuner,
                             std::unique_ptr<platform::SoundLoop> loop)
    : m_tuner(std::move(tuner)), m_loop(std::move(loop))
{
    // The gain is set before follow() below can start the loop.
    m_loop->setGain(gainOf(m_step));
    connect(m_tuner.get(), &TTunerDevice::StationTextChanged, this, &TSoundedTuner::SetStationText);
    connect(m_tuner.get(), &TTunerDevice::SeekEnded, this, [this](TTunerDevice::TSeekEnd end) {
        // Starting a seek unmutes the radio without a follow(), so the loop may first start here.
        follow();
        emit SeekEnded(end);
    });
    connect(m_tuner.get(), &TTunerDevice::Lost, this, [this](const QString& why) {
        follow();
        emit Lost(why);
    });
    connect(m_tuner.get(), &TTunerDevice::Returned, this, [this](const QString&) {
        follow();
        // The radio's own text is dropped for the combined description, which also names the
        // sound's path.
        emit Returned(Capabilities().description);
    });
    follow();
}

TSoundedTuner::~TSoundedTuner()
{
    m_loop.reset();
}

TTunerDevice::TCapabilities TSoundedTuner::Capabilities() const
{
    TCapabilities c = m_tuner->Capabilities();
    c.description += QCoreApplication::translate("TSoundedTuner", "; sound from %1 to %2 (%3)")
                         .arg(m_loop->input(), m_loop->output(), m_loop->way());
    return c;
}

bool TSoundedTuner::TuneAndSense(double mhz)
{
    // Tuning unmutes a muted device once it is there.
    const bool stereo = m_tuner->TuneAndSense(mhz);
    follow();
    return stereo;
}

double TSoundedTuner::frequency() const
{
    return m_tuner->frequency();
}

bool TSoundedTuner::Stereo() const
{
    return m_tuner->Stereo();
}

bool TSoundedTuner::On() const
{
    return m_tuner->On();
}

void TSoundedTuner::SetOn(bool on)
{
    // Silent first, before the device; the device first, before the sound.
    if (!on) m_loop->setRunning(false);
    m_tuner->SetOn(on);
    follow();
}

void TSoundedTuner::VolumeUp()
{
    stepVolume(+1);
}

void TSoundedTuner::VolumeDown()
{
    stepVolume(-1);
}

void TSoundedTuner::stepVolume(int direction)
{
    // A radio with its own control takes the step; m_step and the loop's gain then stay put.
    if (m_tuner->hasVolumeControl()) {
        direction > 0 ? m_tuner->VolumeUp() : m_tuner->VolumeDown();
        return;
    }
    m_step = std::clamp(m_step + direction, 0, kVolumeSteps);
    m_loop->setGain(gainOf(m_step));
}

bool TSoundedTuner::Muted() const
{
    return m_tuner->Muted();
}

void TSoundedTuner::SetMuted(bool muted)
{
    // Muting silences the loop before the device; unmuting leaves its start to follow().
    if (muted) m_loop->setRunning(false);
    m_tuner->SetMuted(muted);
    follow();
}

quint16 TSoundedTuner::port() const
{
    return m_tuner->port();
}

void TSoundedTuner::setPort(quint16 port)
{
    m_tuner->setPort(port);
}

double TSoundedTuner::shownFrequency() const
{
    return m_tuner->shownFrequency();
}

bool TSoundedTuner::Sensed() const
{
    return m_tuner->Sensed();
}

int TSoundedTuner::SignalStrength() const
{
    return m_tuner->SignalStrength();
}

bool TSoundedTuner::StartSeek(bool up)
{
    return m_tuner->StartSeek(up);
}

bool TSoundedTuner::Seeking() const
{
    return m_tuner->Seeking();
}

void TSoundedTuner::CancelSeek()
{
    m_tuner->CancelSeek();
}

void TSoundedTuner::follow()
{
    const bool playing = m_tuner->On() && !m_tuner->Muted();
    // The loop is told only of a difference, so retuning a playing radio leaves it running.
    if (playing != m_loop->running()) m_loop->setRunning(playing);
}
