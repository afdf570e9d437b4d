/*
 * Keeps the running loopbacks in a map by id and lets the test order failures ahead of time.
 * Starting, stopping and setting the gain are noted before failing() is asked, so refused calls
 * appear in the log as well; listing is not noted. An unknown id is refused with a text of its
 * own.
 */
#include "fakes/SoundServerScript.h"

namespace platform
{

bool SoundServerScript::failing(const QString& call, QString* why)
{
    if (gone) {
        if (why) *why = QStringLiteral("the sound server did not answer");
        return true;
    }
    const auto it = failNext.find(call);
    // An entry with empty text counts as no failure and stays in the map; one with text is erased
    // once used, so the next call of that kind goes ahead.
    if (it == failNext.end() || it->second.isEmpty()) return false;
    if (why) *why = it->second;
    failNext.erase(it);
    return true;
}

std::vector<SoundServer::Node> SoundServerScript::sources(QString* why)
{
    // Shares its key with sinks(), so one ordered failure hits whichever of the two is called
    // first.
    if (failing(QStringLiteral("list"), why)) return {};
    return sourceNodes;
}

std::vector<SoundServer::Node> SoundServerScript::sinks(QString* why)
{
    if (failing(QStringLiteral("list"), why)) return {};
    return sinkNodes;
}

int SoundServerScript::startLoopback(const QString& source, const QString& sink, unsigned latencyMs,
                                     QString* why)
{
    // An empty sink is written as "-", which keeps three words in the line.
    m_calls << QStringLiteral("start %1 %2").arg(source, sink.isEmpty() ? "-" : sink);
    if (failing(QStringLiteral("start"), why)) return -1;
    // Ids only grow, so a stopped loopback's id is not given out again; a failed start uses none
    // up.
    const int id = m_next++;
    m_loopbacks[id] = Loopback{source, sink, latencyMs, -1.0f};
    return id;
}

bool SoundServerScript::stopLoopback(int id, QString* why)
{
    m_calls << QStringLiteral("stop %1").arg(id);
    if (failing(QStringLiteral("stop"), why)) return false;
    if (m_loopbacks.erase(id) == 0) {
        if (why) *why = QStringLiteral("no loopback %1").arg(id);
        return false;
    }
    return true;
}

bool SoundServerScript::setLoopbackGain(int id, float gain, QString* why)
{
    m_calls << QStringLiteral("gain %1 %2").arg(id).arg(double(gain));
    if (failing(QStringLiteral("gain"), why)) return false;
    const auto it = m_loopbacks.find(id);
    if (it == m_loopbacks.end()) {
        if (why) *why = QStringLiteral("no loopback %1").arg(id);
        return false;
    }
    it->second.gain = gain;
    return true;
}

} // namespace platform
