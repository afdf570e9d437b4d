#pragma once

#include "platform/audio/SoundPump.h"

#include <QString>
#include <functional>
#include <memory>

namespace platform
{

class PcmDevices;

// What the sound loop's thread does, one turn at a time: the devices opened while the sound is
// wanted, one period pumped a turn, everything closed again once it is not. A device that
// cannot be opened or fails is said once (until the sound plays again) and left for a later try.
class SoundLoopWorker
{
public:
    enum class Next {
        Idle,      // nothing to do until the sound is wanted
        Pumping,   // the next turn pumps the next period
        RetryLater // a device failed: the next turn tries again, after a pause
    };

    SoundLoopWorker(PcmDevices& devices, QString input, QString output,
                    std::function<void(const QString&)> say);
    ~SoundLoopWorker();
    SoundLoopWorker(const SoundLoopWorker&) = delete;
    SoundLoopWorker& operator=(const SoundLoopWorker&) = delete;

    Next turn(bool wanted, float gain);
    // The pump under way, or null.
    const SoundPump* pump() const { return m_pump.get(); }

private:
    Next failed(const QString& why);

    PcmDevices& m_devices;
    QString m_input;
    QString m_output;
    std::function<void(const QString&)> m_say;
    std::unique_ptr<SoundPump> m_pump;
    QString m_lastFailure;
};

} // namespace platform
