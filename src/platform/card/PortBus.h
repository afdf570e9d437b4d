#pragma once

#include <QString>
#include <QtGlobal>

namespace platform
{

// One byte in and out at a 16-bit I/O port, and the sleep the card protocol paces itself with.
// The card driver reaches the hardware through this alone.
// One whole sequence of the card driver. A bus whose port access lives in another process (the
// port helper) takes it in one request, so the sequence is never split.
struct CardSequence {
    enum class Kind { PowerOff, PowerOn, VolumeUp, VolumeDown, Tune };
    Kind kind = Kind::PowerOff;
    quint16 port = 0;
    quint32 word = 0; // Tune: the 24-bit frequency word
};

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

    // Carries out a whole sequence and returns true, with the status byte a tuning read in
    // *status. The default returns false: the driver then performs the sequence itself through
    // out, in and sleep, byte by byte.
    virtual bool runSequence(const CardSequence& sequence, quint8* status)
    {
        Q_UNUSED(sequence)
        Q_UNUSED(status)
        return false;
    }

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
