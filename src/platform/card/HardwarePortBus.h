#pragma once

#include "platform/card/PortBus.h"

#include <memory>

namespace platform
{

class Clock;
class PortPrimitive;

// Direct port I/O to a real card. Only the card's two jumper ranges are ever granted or touched:
// any other address reads 0xFF and ignores writes, and says so once on stderr.
class HardwarePortBus final : public PortBus
{
public:
    static constexpr int kCardRange = 2; // ports the card decodes at its jumper address

    // Returns a bus when port access can be granted for the card range at port, else nullptr
    // with the reason in why (no permission, not an x86 machine, range claimed by a driver).
    // ioportsText is the contents of /proc/ioports (empty when unreadable).
    static std::unique_ptr<HardwarePortBus> open(PortPrimitive& primitive, Clock& clock,
                                                 quint16 port, const QString& ioportsText,
                                                 QString* why);

    void out(quint16 port, quint8 value) override;
    quint8 in(quint16 port) override;
    void sleep(int ms) override;
    QString describe() const override;

    // The driver name that claims any of [first, last] in /proc/ioports text, or empty. Where
    // the kernel hid the addresses from this reader, a loaded ISA radio driver counts as a claim.
    static QString claimedBy(const QString& ioportsText, quint16 first, quint16 last);
    // True when the text hides every address from its reader (not root).
    static bool addressesHidden(const QString& ioportsText);

private:
    HardwarePortBus(PortPrimitive& primitive, Clock& clock, QString ioportsText);
    bool reachable(quint16 port);

    PortPrimitive& m_primitive;
    Clock& m_clock;
    QString m_ioports;
    quint16 m_lastPort = kCardPort30C;
    bool m_granted30C = false;
    bool m_granted20C = false;
    bool m_warnedOutside = false;
    bool m_warnedDenied = false;
};

} // namespace platform
