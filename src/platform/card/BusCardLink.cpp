/*
 * Lets a card operation drive a byte bus. run wraps the bus, the port and the caller's callback in
 * an adapter that lives for one call, and wdport::runCardOperation works the card through it.
 */
#include "platform/card/BusCardLink.h"

#include "platform/card/PortBus.h"

namespace platform
{
namespace
{

class BusAccess final : public wdport::CardAccess
{
public:
    BusAccess(PortBus& bus, quint16 port, const CardLink::Latched& latched)
        : m_bus(bus), m_port(port), m_latched(latched)
    {
    }
    void out(std::uint8_t value) override { m_bus.out(m_port, value); }
    std::uint8_t in() override { return m_bus.in(m_port); }
    void sleep(int ms) override { m_bus.sleep(ms); }
    void latched() override
    {
        // Calling an empty std::function throws, so a caller may pass no callback.
        if (m_latched) m_latched();
    }

private:
    PortBus& m_bus;
    quint16 m_port;
    // A reference to the caller's callback, not a copy, so the adapter must not outlive the run
    // call that made it.
    const CardLink::Latched& m_latched;
};

} // namespace

BusCardLink::BusCardLink(PortBus& bus) : m_bus(bus) {}

quint8 BusCardLink::run(const wdport::CardOperation& operation, quint16 port,
                        const Latched& latched)
{
    BusAccess access(m_bus, port, latched);
    return wdport::runCardOperation(operation, access);
}

QString BusCardLink::describe() const
{
    return m_bus.describe();
}

} // namespace platform
