#pragma once

#include "platform/card/PortBus.h"
#include "platform/card/SimulatedCard.h"

namespace platform
{

class Clock;

// The simulated card sitting at one port (its jumper). Every other port reads 0xFF and ignores
// writes, as an empty ISA address does. Sleeps go to the given clock.
class SimulatedBus final : public PortBus
{
public:
    SimulatedBus(QList<double> stations, quint16 jumperPort, Clock& clock);

    void out(quint16 port, quint8 value) override;
    quint8 in(quint16 port) override;
    void sleep(int ms) override;
    QString describe() const override;

    SimulatedCard& card() { return m_card; }
    quint16 jumperPort() const { return m_port; }

private:
    SimulatedCard m_card;
    quint16 m_port;
    Clock& m_clock;
};

} // namespace platform
