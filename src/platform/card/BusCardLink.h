#pragma once

#include "platform/card/CardLink.h"

namespace platform
{

class PortBus;

// The card behind a byte bus of this process (direct port access, the simulated card, the
// port trace, a test's recording): each operation's steps go to the bus one access at a time.
class BusCardLink final : public CardLink
{
public:
    explicit BusCardLink(PortBus& bus);

    quint8 run(const wdport::CardOperation& operation, quint16 port,
               const Latched& latched) override;
    QString describe() const override;

private:
    PortBus& m_bus;
};

} // namespace platform
