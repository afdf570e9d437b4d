/*
 * Brings the server's loopback in line with the wanted state and gain, one turn() at a time. A
 * failure while starting or setting the volume goes through failed(), which removes the loopback
 * with stop() and asks for a later try.
 */
#include "platform/audio/ServerLoopWorker.h"

#include "platform/audio/SoundServer.h"

namespace platform
{

ServerLoopWorker::ServerLoopWorker(SoundServer& server, QString source, QString sink,
                                   std::function<void(const QString&)> say)
    : m_server(server), m_source(std::move(source)), m_sink(std::move(sink)), m_say(std::move(say))
{
}

ServerLoopWorker::~ServerLoopWorker()
{
    stop();
}

ServerLoopWorker::Next ServerLoopWorker::turn(bool wanted, float gain)
{
    if (!wanted) {
        stop();
        return Next::Done;
    }
    QString why;
    if (m_loopback < 0) {
        m_loopback = m_server.startLoopback(m_source, m_sink, kLatencyMs, &why);
        if (m_loopback < 0) return failed(why);
        // No gain from 0 to 1 equals -1, so a new loopback has its volume set below.
        m_gain = -1.0f;
    }
    if (gain != m_gain) {
        if (!m_server.setLoopbackGain(m_loopback, gain, &why)) return failed(why);
        m_gain = gain;
    }
    m_lastFailure.clear();
    return Next::Done;
}

void ServerLoopWorker::stop()
{
    if (m_loopback < 0) return;
    QString why;
    if (!m_server.stopLoopback(m_loopback, &why) && m_say && why != m_lastFailure) {
        m_say(why);
        m_lastFailure = why;
    }
    // Forgotten even when stopping failed, so the next wanted turn starts a new loopback.
    m_loopback = -1;
    m_gain = -1.0f;
}

ServerLoopWorker::Next ServerLoopWorker::failed(const QString& why)
{
    // Not left half set up (playing at the wrong volume): stopped, and tried again whole.
    stop();
    if (why != m_lastFailure && m_say) m_say(why);
    m_lastFailure = why;
    return Next::RetryLater;
}

} // namespace platform
