#include "porthelper/Machine.h"

#include "porthelper/protocol/PortIo.h"

#include <cerrno>
#include <ctime>
#include <sys/prctl.h>

namespace wdport
{
namespace
{

class RealMachine final : public Machine
{
public:
    // The helper's only waits are the protocol's pauses, least times the card needs: without
    // the kernel's 50 µs of slack each ends as soon as it has passed.
    RealMachine() { prctl(PR_SET_TIMERSLACK, 1UL); }
    const char* ioportsPath() const override { return "/proc/ioports"; }
    int ioperm(unsigned first, unsigned num) override { return portIoperm(first, num, true); }
    void outb(std::uint16_t port, std::uint8_t value) override { portOut(port, value); }
    std::uint8_t inb(std::uint16_t port) override { return portIn(port); }

    void sleepMs(int ms) override
    {
        timespec left{ms / 1000, long(ms % 1000) * 1000000L};
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
};

} // namespace

Machine& machine()
{
    static RealMachine m;
    return m;
}

} // namespace wdport
