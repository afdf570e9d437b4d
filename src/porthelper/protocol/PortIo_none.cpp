// Processors without I/O ports: nothing can be granted, writes reach nothing and reads give
// what an empty bus gives.
#include "porthelper/protocol/PortIo.h"

#include <cerrno>

namespace wdport
{

int portIoperm(unsigned, unsigned, bool)
{
    return ENOSYS;
}

void portOut(std::uint16_t, std::uint8_t) {}

std::uint8_t portIn(std::uint16_t)
{
    return 0xFF;
}

} // namespace wdport
