/*
 * Forwards each primitive operation to its wdport function through one stateless object, which
 * machinePortPrimitive creates on its first call and lends by reference, so callers must not
 * delete it.
 */
#include "platform/card/PortPrimitive.h"

#include "porthelper/protocol/PortIo.h"

namespace platform
{
namespace
{

class MachinePortPrimitive final : public PortPrimitive
{
public:
    int ioperm(quint16 first, int num, bool on) override
    {
        return wdport::portIoperm(first, unsigned(num), on);
    }
    void outb(quint16 port, quint8 value) override { wdport::portOut(port, value); }
    quint8 inb(quint16 port) override { return wdport::portIn(port); }
};

} // namespace

PortPrimitive& machinePortPrimitive()
{
    static MachinePortPrimitive primitive;
    return primitive;
}

} // namespace platform
