#include "platform/card/PortPrimitive.h"

#include <cerrno>

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
#include <sys/io.h>
#define WD_HAVE_PORT_IO 1
#endif

namespace platform
{
namespace
{

class MachinePortPrimitive final : public PortPrimitive
{
public:
    int ioperm(quint16 first, int num, bool on) override
    {
#ifdef WD_HAVE_PORT_IO
        return ::ioperm(first, unsigned(num), on ? 1 : 0) == 0 ? 0 : errno;
#else
        Q_UNUSED(first)
        Q_UNUSED(num)
        Q_UNUSED(on)
        return ENOSYS;
#endif
    }
    void outb(quint16 port, quint8 value) override
    {
#ifdef WD_HAVE_PORT_IO
        ::outb(value, port);
#else
        Q_UNUSED(port)
        Q_UNUSED(value)
#endif
    }
    quint8 inb(quint16 port) override
    {
#ifdef WD_HAVE_PORT_IO
        return ::inb(port);
#else
        Q_UNUSED(port)
        return 0xFF;
#endif
    }
};

} // namespace

PortPrimitive& machinePortPrimitive()
{
    static MachinePortPrimitive primitive;
    return primitive;
}

} // namespace platform
