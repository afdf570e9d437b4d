/*
 * Turns calls on the Player interface into signals of the bus object it refers to, and answers
 * property reads from that object's current state. It keeps no copy, so a read gives what was last
 * published. A volume write goes through requestVolume(), which filters it before a signal goes
 * out.
 */
#include "platform/dbus/MprisPlayerAdaptor.h"

#include "platform/dbus/MprisSessionBus.h"

namespace platform
{

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject* object, MprisSessionBus& bus)
    : QDBusAbstractAdaptor(object), m_bus(bus)
{
}

QString MprisPlayerAdaptor::PlaybackStatus() const
{
    return m_bus.state().playbackStatus;
}

QVariantMap MprisPlayerAdaptor::Metadata() const
{
    return m_bus.metadata();
}

double MprisPlayerAdaptor::Volume() const
{
    return m_bus.state().volume;
}

void MprisPlayerAdaptor::setVolume(double volume)
{
    m_bus.requestVolume(volume);
}

void MprisPlayerAdaptor::Next()
{
    emit m_bus.nextRequested();
}

void MprisPlayerAdaptor::Previous()
{
    emit m_bus.previousRequested();
}

void MprisPlayerAdaptor::Pause()
{
    emit m_bus.pauseRequested();
}

void MprisPlayerAdaptor::setRate(double rate)
{
    // 0.0 takes the same path as a Pause call; 2.0 changes nothing, and Rate still reads 1.0.
    if (rate == 0.0) Pause();
}

void MprisPlayerAdaptor::PlayPause()
{
    emit m_bus.playPauseRequested();
}

void MprisPlayerAdaptor::Stop()
{
    emit m_bus.stopRequested();
}

void MprisPlayerAdaptor::Play()
{
    emit m_bus.playRequested();
}

void MprisPlayerAdaptor::Seek(qlonglong) {}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath&, qlonglong) {}

void MprisPlayerAdaptor::OpenUri(const QString&) {}

} // namespace platform
