// x86: ioperm(2) and the IN and OUT instructions.
#include "porthelper/protocol/PortIo.h"

#include <cerrno>
#include <sys/io.h>

namespace wdport
{

int portIoperm(unsigned first, unsigned num, bool on)
{
    return ::ioperm(first, num, on ? 1 : 0) == 0 ? 0 : errno;
}

void portOut(std::uint16_t port, std::uint8_t value)
{
    ::outb(value, port);
}

std::uint8_t portIn(std::uint16_t port)
{
    return ::inb(port);
}

} // namespace wdport
