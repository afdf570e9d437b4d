#pragma once

#include "platform/dbus/MediaPlayerBus.h"

#include <QVariantMap>

class QDBusMessage;

namespace platform
{

// MPRIS 2 over QtDBus: the object /org/mpris/MediaPlayer2 with the root and Player
// interfaces, the bus name org.mpris.MediaPlayer2.<name> (".instance<pid>" added when another
// holds it), asked for without waiting on the bus. QtDBus sends no PropertiesChanged of its
// own: publish() does.
class MprisSessionBus final : public MediaPlayerBus
{
    Q_OBJECT
public:
    explicit MprisSessionBus(QObject* parent = nullptr);
    ~MprisSessionBus() override;

    bool start(const QString& name, const MprisState& state, QString* why) override;
    void publish(const MprisState& state) override;

    const MprisState& state() const { return m_state; }
    QVariantMap metadata() const;
    // The bus name once the bus has granted it; empty until then.
    QString busName() const { return m_busName; }

    // What a media key's call arrived as; called by the adaptors.
    void requestVolume(double volume);

private:
    void requestName(const QString& name, bool lastTry);
    void onNameReply(const QDBusMessage& reply);

    MprisState m_state;
    bool m_started = false;
    QString m_name;
    QString m_asked;
    bool m_lastTry = false;
    QString m_busName;
    QObject* m_object = nullptr; // child: the exported object
};

} // namespace platform
