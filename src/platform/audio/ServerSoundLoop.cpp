/*
 * Runs a ServerLoopWorker on its own thread, so that callers do not wait for the sound server.
 * Setters store the new value, raise m_changes under the mutex and wake the thread, which then
 * takes another turn.
 */
#include "platform/audio/ServerSoundLoop.h"

#include "platform/audio/ServerLoopWorker.h"
#include "platform/audio/SoundServer.h"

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

ServerSoundLoop::ServerSoundLoop(std::unique_ptr<SoundServer> server, QString source, QString sink,
                                 QString input, QString output)
    : m_server(std::move(server)), m_source(std::move(source)), m_sink(std::move(sink)),
      m_input(std::move(input)), m_output(std::move(output)),
      m_way(QStringLiteral("through ") + m_server->kind()),
      m_thread([this](std::stop_token stop) { run(stop); })
{
}

ServerSoundLoop::~ServerSoundLoop()
{
    m_wanted = false;
    m_thread.request_stop();
    m_changed.notify_all();
    m_thread.join(); // before the server it uses goes
}

void ServerSoundLoop::setRunning(bool running)
{
    {
        const std::lock_guard lock(m_mutex);
        m_wanted = running;
        ++m_changes;
    }
    m_changed.notify_all();
}

void ServerSoundLoop::setGain(float gain)
{
    {
        const std::lock_guard lock(m_mutex);
        m_gain = gain;
        ++m_changes;
    }
    m_changed.notify_all();
}

void ServerSoundLoop::run(std::stop_token stop)
{
    // Lives on this thread's stack, so its destructor removes the loopback before join() returns.
    ServerLoopWorker worker(*m_server, m_source, m_sink, say);
    unsigned seen = 0;
    while (!stop.stop_requested()) {
        {
            const std::lock_guard lock(m_mutex);
            // Noted before the values are read: a change made during the turn then differs from
            // seen and causes another turn.
            seen = m_changes;
        }
        const ServerLoopWorker::Next next = worker.turn(m_wanted, m_gain);
        std::unique_lock lock(m_mutex);
        const auto changed = [this, &seen] { return m_changes != seen; };
        // After a failure the wait ends by itself after kRetryMs; a stop request ends either wait.
        if (next == ServerLoopWorker::Next::Done)
            m_changed.wait(lock, stop, changed);
        else
            m_changed.wait_for(lock, stop, std::chrono::milliseconds(kRetryMs), changed);
    }
}

} // namespace platform
