#pragma once

#include "platform/audio/SoundLoop.h"

#include <vector>

namespace platform
{

// A sound loop that only keeps what it was told: whether to run, every change of that, the gain.
class SoundLoopScript final : public SoundLoop
{
public:
    SoundLoopScript(QString input, QString output)
        : m_input(std::move(input)), m_output(std::move(output))
    {
    }

    void setRunning(bool running) override
    {
        m_running = running;
        m_changes.push_back(running);
    }
    bool running() const override { return m_running; }
    void setGain(float gain) override { m_gain = gain; }
    QString input() const override { return m_input; }
    QString output() const override { return m_output; }
    QString way() const override { return QStringLiteral("ALSA directly"); }

    float gain() const { return m_gain; }
    const std::vector<bool>& changes() const { return m_changes; }

private:
    QString m_input;
    QString m_output;
    bool m_running = false;
    float m_gain = -1.0f; // never set
    std::vector<bool> m_changes;
};

} // namespace platform
