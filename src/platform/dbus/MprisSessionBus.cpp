/*
 * Exports one object with two adaptors on the session bus, then asks for the bus name without
 * blocking. start() registers the object first, and the answer about the name arrives later in
 * onNameReply(), which may try once more under a second name. The adaptors read m_state, which
 * publish() replaces before it announces the differences. Calls from the bus take the opposite
 * way, out through the signals of MediaPlayerBus.
 */
#include "platform/dbus/MprisSessionBus.h"

#include "platform/dbus/MprisPlayerAdaptor.h"
#include "platform/dbus/MprisRootAdaptor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <algorithm>
#include <cmath>

namespace platform
{

namespace
{

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
// RequestName: fail at once instead of waiting in the queue for the name.
constexpr uint kDoNotQueue = 4;
// The two replies to RequestName that mean this connection holds the name.
constexpr uint kPrimaryOwner = 1;
constexpr uint kAlreadyOwner = 4;

} // namespace

MprisSessionBus::MprisSessionBus(QObject* parent) : MediaPlayerBus(parent) {}

MprisSessionBus::~MprisSessionBus()
{
    // Without a successful start() nothing was registered and no name was asked for.
    if (!m_started) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(kObjectPath);
    // The connection outlives this object: the name is given back, without waiting for the
    // bus's answer.
    if (!m_busName.isEmpty()) {
        QDBusMessage release = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReleaseName"));
        release << m_busName;
        bus.send(release);
    }
}

bool MprisSessionBus::start(const QString& name, const MprisState& state, QString* why)
{
    if (m_started) return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        *why = QStringLiteral("no session bus, so media keys and media widgets cannot reach the "
                              "radio (%1)")
                   .arg(bus.lastError().message());
        return false;
    }
    // Set before the object is registered, so that the first property read from outside already
    // finds the real state.
    m_state = state;
    m_object = new QObject(this);
    // Neither pointer is kept: an adaptor attaches itself by being a child of m_object, which also
    // deletes it.
    new MprisRootAdaptor(m_object, *this);
    new MprisPlayerAdaptor(m_object, *this);
    if (!bus.registerObject(kObjectPath, m_object)) {
        *why = QStringLiteral("the media-player object cannot be put on the session bus (%1)")
                   .arg(bus.lastError().message());
        // Takes both adaptors with it, and m_started is still false, so start() can be called
        // again.
        delete m_object;
        m_object = nullptr;
        return false;
    }
    m_started = true;
    m_name = QStringLiteral("org.mpris.MediaPlayer2.") + name;
    // Only sends the request. start() returns true even if the name is refused later, in which
    // case busName() stays empty.
    requestName(m_name, false);
    return true;
}

void MprisSessionBus::requestName(const QString& name, bool lastTry)
{
    // The reply carries only a number, so the name it belongs to is remembered here.
    m_asked = name;
    m_lastTry = lastTry;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    call << name << kDoNotQueue;
    // Answered from the event loop: the window does not wait on the bus.
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        onNameReply(w->reply());
        w->deleteLater();
    });
}

void MprisSessionBus::onNameReply(const QDBusMessage& reply)
{
    const QDBusPendingReply<uint> answer(reply);
    // An error reply is handled like a name held by someone else: both lead to the second try.
    if (!answer.isError() && (answer.value() == kPrimaryOwner || answer.value() == kAlreadyOwner)) {
        m_busName = m_asked;
        return;
    }
    // Another player of this name (a copy of another user's display, say): the rule's own
    // instance name.
    if (!m_lastTry)
        requestName(m_name + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid()),
                    true);
}

QVariantMap MprisSessionBus::metadata() const
{
    return QVariantMap{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(m_state.trackId))},
        {QStringLiteral("xesam:title"), m_state.title},
        {QStringLiteral("wavedeck:frequency"), m_state.frequencyMHz},
    };
}

void MprisSessionBus::publish(const MprisState& state)
{
    // The old state is copied first, because metadata() below reads m_state and must already see
    // the new one.
    const MprisState old = m_state;
    m_state = state;
    // Before start() the state is only stored; start() then replaces it with its own.
    if (!m_started) return;
    QVariantMap changed;
    if (state.playbackStatus != old.playbackStatus)
        changed.insert(QStringLiteral("PlaybackStatus"), state.playbackStatus);
    // Metadata is one property, so a change in any of its three parts sends the whole map.
    if (state.trackId != old.trackId || state.title != old.title ||
        state.frequencyMHz != old.frequencyMHz)
        changed.insert(QStringLiteral("Metadata"), metadata());
    if (state.volume != old.volume) changed.insert(QStringLiteral("Volume"), state.volume);
    if (changed.isEmpty()) return;
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // The empty list is for properties that changed without a value being sent; here each change
    // carries its value.
    signal << kPlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

void MprisSessionBus::requestVolume(double volume)
{
    // NaN would pass through std::clamp unchanged, so it is dropped first. A request for 1.7 goes
    // out as 1.0, and -0.2 as 0.0. m_state stays as it is until the next publish().
    if (std::isnan(volume)) return;
    emit volumeRequested(std::clamp(volume, 0.0, 1.0));
}

} // namespace platform
