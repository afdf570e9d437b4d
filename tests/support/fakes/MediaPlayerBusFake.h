#pragma once

#include "platform/dbus/MediaPlayerBus.h"

#include <QList>

namespace platform
{

// A media-player bus for tests: keeps the name it was started with and every state published;
// a test plays the media keys by emitting the request signals. With setReachable(false) it
// answers as a session without a bus.
class MediaPlayerBusFake final : public MediaPlayerBus
{
    Q_OBJECT
public:
    explicit MediaPlayerBusFake(QObject* parent = nullptr) : MediaPlayerBus(parent) {}

    bool start(const QString& name, const MprisState& state, QString* why) override
    {
        if (!m_reachable) {
            *why = QStringLiteral("no session bus");
            return false;
        }
        m_name = name;
        m_published = {state};
        return true;
    }
    // Only what differs from the last state reaches the listeners, as on the real bus.
    void publish(const MprisState& state) override
    {
        if (!m_name.isEmpty() && m_published.last() != state) m_published.append(state);
    }

    void setReachable(bool reachable) { m_reachable = reachable; }
    const QString& name() const { return m_name; }
    const QList<MprisState>& published() const { return m_published; }

private:
    bool m_reachable = true;
    QString m_name;
    QList<MprisState> m_published;
};

} // namespace platform
