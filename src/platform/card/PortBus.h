#pragma once

#include <QString>
#include <QtGlobal>

namespace platform
{

// One byte in and out at a 16-bit I/O port, and the sleep the card protocol paces itself with:
// the card's steps run over this one access at a time (see BusCardLink).
class PortBus
{
public:
    PortBus() = default;
    PortBus(const PortBus&) = delete;
    PortBus& operator=(const PortBus&) = delete;
    virtual ~PortBus() = default;

    virtual void out(quint16 port, quint8 value) = 0;
    virtual quint8 in(quint16 port) = 0;
    virtual void sleep(int ms) = 0;

    // One line for the user: what this bus drives, e.g. "simulated card at port 0x30C".
    virtual QString describe() const = 0;
};

// The card's two jumper addresses; nothing else is ever touched on real hardware.
constexpr quint16 kCardPort30C = 0x30C;
constexpr quint16 kCardPort20C = 0x20C;
inline bool isCardJumperPort(quint16 port)
{
    return port == kCardPort30C || port == kCardPort20C;
}

// "0x30C" (three or more upper-case hex digits), as port traces and messages write ports.
QString portText(quint16 port);
// "0xC8".
QString byteText(quint8 value);

} // namespace platform
