#pragma once

#include "platform/core/Clock.h"

// A clock whose sleep only adds up what was asked of it, and does nothing else, so that a timing
// around it holds the caller's own work alone (a clock that keeps a date moves it too).
class TallyClock final : public platform::Clock
{
public:
    QDateTime now() const override;
    quint64 tickCount() const override { return m_asked; }
    void sleep(int ms) override { m_asked += quint64(ms); }
    // Nothing here runs an event loop; the timers stay stopped.
    void startTimer(QTimer&) override {}
    std::unique_ptr<platform::WakeTimer> createWakeTimer() override { return nullptr; }

    quint64 askedMs() const { return m_asked; }

private:
    quint64 m_asked = 0;
};
