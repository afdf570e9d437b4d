/*
 * Runs a SoundLoopWorker on its own thread, steered through shared values. setRunning only stores
 * the wish and wakes the thread; run() reads it before each turn, copies the pump's figures for
 * stats(), then pumps on, sleeps until wanted, or pauses before a retry.
 */
#include "platform/audio/ThreadedSoundLoop.h"

#include "platform/audio/PcmDevices.h"
#include "platform/audio/SoundLoopWorker.h"

#include "platform/core/StandardStreams.h"

#include <chrono>

namespace platform
{
namespace
{

void say(const QString& line)
{
    sayLine(line);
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
        // Changed under the mutex so that the wish cannot slip in between run()'s check and its
        // sleep, where the notify would be lost.
        const std::lock_guard lock(m_mutex);
        m_wanted = running;
    }
    m_changed.notify_all();
}

ThreadedSoundLoop::Stats ThreadedSoundLoop::stats() const
{
    // After a stop these stay the last pump's figures, since run() copies them only while a pump
    // exists.
    return Stats{m_fill, m_target, m_ppm, m_underruns, m_overruns};
}

void ThreadedSoundLoop::run(std::stop_token stop)
{
    SoundLoopWorker worker(m_devices, m_input, m_output, say);
    while (!stop.stop_requested()) {
        const SoundLoopWorker::Next next = worker.turn(m_wanted, m_gain);
        if (const SoundPump* pump = worker.pump()) {
            m_fill = pump->fill();
            m_target = pump->targetFill();
            m_ppm = pump->correctionPpm();
            m_underruns = pump->underruns();
            m_overruns = pump->overruns();
        }
        // No sleep here: the pump's step paces the loop by waiting on the capture.
        if (next == SoundLoopWorker::Next::Pumping) continue;
        std::unique_lock lock(m_mutex);
        if (next == SoundLoopWorker::Next::Idle)
            m_changed.wait(lock, stop, [this] { return m_wanted.load(); });
        else // not at once again: the device may come back (a stick plugged in anew)
            m_changed.wait_for(lock, stop, std::chrono::milliseconds(kRetryMs),
                               [this] { return !m_wanted.load(); });
    }
}

} // namespace platform
