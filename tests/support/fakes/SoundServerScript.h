#pragma once

#include "platform/audio/SoundServer.h"

#include <QStringList>
#include <map>

namespace platform
{

// A scripted sound server: the sources and sinks it is given, the loopbacks it runs with their
// volume, every call noted in order, and failures on request.
class SoundServerScript final : public SoundServer
{
public:
    struct Loopback {
        QString source;
        QString sink;
        unsigned latencyMs = 0;
        float gain = -1.0f; // never set
    };

    explicit SoundServerScript(QString kind = QStringLiteral("PipeWire")) : m_kind(kind) {}

    QString kind() const override { return m_kind; }
    std::vector<Node> sources(QString* why) override;
    std::vector<Node> sinks(QString* why) override;
    int startLoopback(const QString& source, const QString& sink, unsigned latencyMs,
                      QString* why) override;
    bool stopLoopback(int id, QString* why) override;
    bool setLoopbackGain(int id, float gain, QString* why) override;

    std::vector<Node> sourceNodes;
    std::vector<Node> sinkNodes;
    // The next call of that kind fails with this text ("" none): "start", "stop", "gain",
    // "list"; each failure is used once.
    std::map<QString, QString> failNext;
    // The server went away: every call fails until it is back.
    bool gone = false;

    const std::map<int, Loopback>& loopbacks() const { return m_loopbacks; }
    // "start source sink", "gain id 0.5", "stop id", in the order made.
    const QStringList& calls() const { return m_calls; }

private:
    bool failing(const QString& call, QString* why);

    QString m_kind;
    std::map<int, Loopback> m_loopbacks;
    QStringList m_calls;
    int m_next = 536870913;
};

} // namespace platform
