/*
 * Routes port accesses to a SimulatedCard when they name the jumper port, and sleeps to the given
 * clock.
 */
#include "platform/card/SimulatedBus.h"

#include "platform/core/Clock.h"

#include <QCoreApplication>

namespace platform
{

SimulatedBus::SimulatedBus(QList<double> stations, quint16 jumperPort, Clock& clock)
    : m_card(std::move(stations)), m_port(jumperPort), m_clock(clock)
{
}

void SimulatedBus::out(quint16 port, quint8 value)
{
    if (port == m_port) m_card.write(value);
}

quint8 SimulatedBus::in(quint16 port)
{
    // Another port answers kStatusNothing without touching m_card, just as writes there are
    // dropped.
    return port == m_port ? m_card.read() : SimulatedCard::kStatusNothing;
}

void SimulatedBus::sleep(int ms)
{
    m_clock.sleep(ms);
}

QString SimulatedBus::describe() const
{
    return QCoreApplication::translate("SimulatedBus", "simulated card at port %1")
        .arg(portText(m_port));
}

} // namespace platform
