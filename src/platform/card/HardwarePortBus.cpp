/*
 * Carries byte accesses to a real card through a port primitive, after checking that each port may
 * be used. open is the way in: it looks for a driver's claim, asks for access and only then builds
 * the bus. Later accesses pass through reachable, which can gain the second jumper address on
 * first use and drops what it cannot reach.
 */
#include "platform/card/HardwarePortBus.h"

#include "platform/card/PortPrimitive.h"
#include "platform/core/Clock.h"
#include "porthelper/protocol/IoportsClaims.h"

#include "platform/core/StandardStreams.h"

#include <QCoreApplication>

#include <cstring>

namespace platform
{

namespace
{
void warn(const QString& text)
{
    sayLine(text);
}
} // namespace

HardwarePortBus::HardwarePortBus(PortPrimitive& primitive, Clock& clock, QString ioportsText)
    : m_primitive(primitive), m_clock(clock), m_ioports(std::move(ioportsText))
{
}

QString HardwarePortBus::claimedBy(const QString& ioportsText, quint16 first, quint16 last)
{
    return QString::fromStdString(wdport::claimedBy(ioportsText.toStdString(), first, last));
}

bool HardwarePortBus::addressesHidden(const QString& ioportsText)
{
    return wdport::addressesHidden(ioportsText.toStdString());
}

std::unique_ptr<HardwarePortBus> HardwarePortBus::open(PortPrimitive& primitive, Clock& clock,
                                                       quint16 port, const QString& ioportsText,
                                                       QString* why)
{
    if (!isCardJumperPort(port)) port = kCardPort30C;
    // The range is inclusive: with two ports at 0x30C it covers 0x30C and 0x30D. It is checked
    // before access is requested, so a range a driver holds is never asked for.
    const QString owner = claimedBy(ioportsText, port, quint16(port + kCardRange - 1));
    if (!owner.isEmpty()) {
        if (why)
            *why =
                addressesHidden(ioportsText)
                    ? QCoreApplication::translate(
                          "HardwarePortBus", "a radio driver of the card family, \"%1\", is loaded "
                                             "(its ports are hidden from this user)")
                          .arg(owner)
                    : QCoreApplication::translate("HardwarePortBus",
                                                  "port %1 is claimed by the driver \"%2\"")
                          .arg(portText(port), owner);
        return nullptr;
    }
    // The result is an error number, as strerror below needs; 0 means granted.
    const int err = primitive.ioperm(port, kCardRange, true);
    if (err != 0) {
        if (why)
            *why = QCoreApplication::translate("HardwarePortBus", "no port access (%1)")
                       .arg(QString::fromLocal8Bit(std::strerror(err)));
        return nullptr;
    }
    // The constructor is private, which std::make_unique cannot call.
    std::unique_ptr<HardwarePortBus> bus(new HardwarePortBus(primitive, clock, ioportsText));
    (port == kCardPort30C ? bus->m_granted30C : bus->m_granted20C) = true;
    bus->m_lastPort = port;
    return bus;
}

bool HardwarePortBus::reachable(quint16 port)
{
    if (!isCardJumperPort(port)) {
        if (!m_warnedOutside) {
            warn(QStringLiteral("port %1 is not a card address (30C or 20C); it is left alone")
                     .arg(portText(port)));
            m_warnedOutside = true;
        }
        return false;
    }
    // A reference, so that a grant below is kept in the member and the next access skips the
    // request.
    bool& granted = port == kCardPort30C ? m_granted30C : m_granted20C;
    // A refusal is not remembered: each later access asks again, though the warning comes once for
    // both addresses. Claims are judged by the text given to open, which is not read afresh.
    if (!granted) {
        const QString owner = claimedBy(m_ioports, port, quint16(port + kCardRange - 1));
        if (owner.isEmpty() && m_primitive.ioperm(port, kCardRange, true) == 0) {
            granted = true;
        } else if (!m_warnedDenied) {
            warn(QStringLiteral("no access to port %1; the card there is left alone")
                     .arg(portText(port)));
            m_warnedDenied = true;
        }
    }
    // Follows granted ports only, so describe names the last address that was reachable.
    if (granted) m_lastPort = port;
    return granted;
}

void HardwarePortBus::out(quint16 port, quint8 value)
{
    if (reachable(port)) m_primitive.outb(port, value);
}

quint8 HardwarePortBus::in(quint16 port)
{
    return reachable(port) ? m_primitive.inb(port) : quint8(0xFF);
}

void HardwarePortBus::sleep(int ms)
{
    // Not tied to reachable: an operation keeps its timing even where its port is left alone.
    m_clock.sleep(ms);
}

QString HardwarePortBus::describe() const
{
    return QCoreApplication::translate("HardwarePortBus",
                                       "radio card at port %1 (direct port access)")
        .arg(portText(m_lastPort));
}

} // namespace platform
