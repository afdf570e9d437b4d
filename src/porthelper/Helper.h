#pragma once

namespace wdport
{

// The whole life of the helper: check the port argument and the channel on standard input,
// refuse a port that a driver has claimed, take the grant for the card's two ports, drop every
// privilege, confine itself to the system calls of its request loop, say hello, then carry out one
// request after another until the program goes away. Returns the exit status.
int runHelper(int argc, char** argv);

} // namespace wdport
