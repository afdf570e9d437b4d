#pragma once

#include <QString>
#include <QtGlobal>

namespace platform
{

// The three processor-level operations behind direct port access. The hardware bus is written
// against this so that its allowlist and fallbacks can be shown with a recording primitive.
class PortPrimitive
{
public:
    PortPrimitive() = default;
    PortPrimitive(const PortPrimitive&) = delete;
    PortPrimitive& operator=(const PortPrimitive&) = delete;
    virtual ~PortPrimitive() = default;

    // Grants (or drops) access to num ports from first. Returns 0, or an errno value.
    virtual int ioperm(quint16 first, int num, bool on) = 0;
    virtual void outb(quint16 port, quint8 value) = 0;
    virtual quint8 inb(quint16 port) = 0;
};

// The machine's own primitive: ioperm(2) and the x86 IN/OUT instructions. On other processors
// every ioperm fails with ENOSYS and nothing else is reachable.
PortPrimitive& machinePortPrimitive();

} // namespace platform
