/*
 * Keeps a SoundPump open only while sound is wanted and tells the calling loop after each turn
 * whether to go on, sleep or pause.
 */
#include "platform/audio/SoundLoopWorker.h"

namespace platform
{

SoundLoopWorker::SoundLoopWorker(PcmDevices& devices, QString input, QString output,
                                 std::function<void(const QString&)> say)
    : m_devices(devices), m_input(std::move(input)), m_output(std::move(output)),
      m_say(std::move(say))
{
}

SoundLoopWorker::~SoundLoopWorker()
{
    turn(false, 0.0f);
}

SoundLoopWorker::Next SoundLoopWorker::turn(bool wanted, float gain)
{
    if (!wanted) {
        // Dropped, not drained: a mute is heard at once.
        if (m_pump) m_pump->stop();
        m_pump.reset();
        return Next::Idle;
    }
    QString why;
    if (!m_pump) {
        m_pump = std::make_unique<SoundPump>(m_devices, m_input, m_output);
        if (!m_pump->open(&why)) return failed(why);
        // Only a successful open clears the last failure, so a device that stays away and gives
        // the same message at each retry is reported once.
        m_lastFailure.clear();
    }
    m_pump->setGain(gain);
    if (!m_pump->step(&why)) return failed(why);
    return Next::Pumping;
}

SoundLoopWorker::Next SoundLoopWorker::failed(const QString& why)
{
    // A half-opened pump ends here too; the next turn builds a new one from scratch.
    if (m_pump) m_pump->stop();
    m_pump.reset();
    if (why != m_lastFailure && m_say) m_say(why);
    m_lastFailure = why;
    return Next::RetryLater;
}

} // namespace platform
