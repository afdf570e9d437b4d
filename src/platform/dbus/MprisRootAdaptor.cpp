/*
 * Passes Raise and Quit calls from the session bus on as signals of the bus object; it does
 * neither itself.
 */
#include "platform/dbus/MprisRootAdaptor.h"

#include "platform/dbus/MprisSessionBus.h"

namespace platform
{

MprisRootAdaptor::MprisRootAdaptor(QObject* object, MprisSessionBus& bus)
    : QDBusAbstractAdaptor(object), m_bus(bus)
{
}

void MprisRootAdaptor::Raise()
{
    emit m_bus.raiseRequested();
}

void MprisRootAdaptor::Quit()
{
    emit m_bus.quitRequested();
}

} // namespace platform
