#include "platform/audio/ThreadedSoundLoop.h"

#include "platform/audio/PcmDevices.h"
#include "platform/audio/SoundPump.h"

#include <chrono>
#include <iostream>

namespace platform
{
namespace
{

void say(const QString& line)
{
    std::cerr << "WAVEDECK: " << line.toStdString() << std::endl;
}

} // namespace

ThreadedSoundLoop::ThreadedSoundLoop(PcmDevices& devices, QString input, QString output)
    : m_devices(devices), m_input(std::move(input)), m_output(std::move(output)),
      m_thread([this](std::stop_token stop) { run(stop); })
{
}

ThreadedSoundLoop::~ThreadedSoundLoop()
{
    m_wanted = false;
    m_thread.request_stop();
    m_changed.notify_all();
}

void ThreadedSoundLoop::setRunning(bool running)
{
    {
        const std::lock_guard lock(m_mutex);
        m_wanted = running;
    }
    m_changed.notify_all();
}

ThreadedSoundLoop::Stats ThreadedSoundLoop::stats() const
{
    return Stats{m_fill, m_target, m_ppm, m_underruns, m_overruns};
}

void ThreadedSoundLoop::run(std::stop_token stop)
{
    QString lastFailure;
    while (!stop.stop_requested()) {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, stop, [this] { return m_wanted.load(); });
        }
        if (stop.stop_requested()) break;

        SoundPump pump(m_devices, m_input, m_output);
        QString why;
        bool ok = pump.open(&why);
        while (ok && m_wanted && !stop.stop_requested()) {
            pump.setGain(m_gain);
            ok = pump.step(&why);
            m_fill = pump.fill();
            m_target = pump.targetFill();
            m_ppm = pump.correctionPpm();
            m_underruns = pump.underruns();
            m_overruns = pump.overruns();
        }
        pump.stop();
        if (ok) {
            lastFailure.clear();
            continue;
        }
        if (why != lastFailure) say(why);
        lastFailure = why;
        // Not at once again: the device may come back (a stick plugged in anew).
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, stop, std::chrono::milliseconds(kRetryMs),
                           [this] { return !m_wanted.load(); });
    }
}

} // namespace platform
