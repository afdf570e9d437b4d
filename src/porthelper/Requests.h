#pragma once

#include "porthelper/protocol/HelperProtocol.h"

namespace wdport
{

class Machine;

// Checks a request as it came off the socket: Done when it may be carried out, else the error
// to reply with. Nothing here touches a port.
Result validate(const void* packet, long size, Request& request);

// Carries out one valid request whole at port, with the card protocol's steps, and fills the
// reply (status byte, and each access and sleep when the request asks for them).
void carryOut(const Request& request, Machine& machine, std::uint16_t port, Reply& reply);

} // namespace wdport
