#pragma once

#include <string>
#include <string_view>

namespace wdport
{

// The driver that claims any port of [first, last] according to the text of /proc/ioports, or
// an empty string. Bus windows ("PCI Bus") are parents of the devices on them, not claims.
//
// The kernel shows the addresses only to readers with CAP_SYS_ADMIN; everyone else reads every
// range as 0000-0000. Then no range can be compared, and any loaded driver of the kernel's ISA
// radio family (those can sit at this card's addresses) counts as a claim wherever it sits.
std::string claimedBy(std::string_view ioports, unsigned first, unsigned last);

// True when the text shows every range as 0000-0000: its reader may not see the addresses, and a
// claim found in it is known by the driver's name alone.
bool addressesHidden(std::string_view ioports);

} // namespace wdport
