#pragma once

// The processor's own I/O port instructions and the kernel's grant for them. The build picks
// the implementation by processor: PortIo_x86.cpp on x86, PortIo_none.cpp everywhere else,
// which answers as a machine without I/O ports.
//
// Standard library only: the helper links no Qt.

#include <cstdint>

namespace wdport
{

// Grants (on) or drops access to num ports from first, with ioperm(2). Returns 0, or an errno
// value (ENOSYS where the processor has no I/O ports).
int portIoperm(unsigned first, unsigned num, bool on);
// OUT: one byte to port. Nothing where there are no I/O ports.
void portOut(std::uint16_t port, std::uint8_t value);
// IN: one byte from port. 0xFF, an empty bus, where there are no I/O ports.
std::uint8_t portIn(std::uint16_t port);

} // namespace wdport
