#pragma once

#include <cstdint>
#include <vector>

namespace wdport
{

// What the helper asks of the processor and the kernel. The installed helper is linked with the
// machine's own implementation; a test build links a recording one instead, chosen when the
// executable is linked, never at run time.
class Machine
{
public:
    Machine() = default;
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;
    virtual ~Machine() = default;

    // The file that lists the port ranges drivers have claimed.
    virtual const char* ioportsPath() const = 0;
    // Grants num ports from first; 0 or an errno value.
    virtual int ioperm(unsigned first, unsigned num) = 0;
    virtual void outb(std::uint16_t port, std::uint8_t value) = 0;
    virtual std::uint8_t inb(std::uint16_t port) = 0;
    virtual void sleepMs(int ms) = 0;

    // System calls the machine makes while serving beyond the helper's own, each on one
    // descriptor; the helper's filter lets these through too.
    struct Allowance {
        int call;
        int fd;
    };
    virtual std::vector<Allowance> alsoAllowed() const { return {}; }
};

// The one machine this executable was linked with. Created on first use, after the helper has
// closed every inherited descriptor above standard error.
Machine& machine();

} // namespace wdport
