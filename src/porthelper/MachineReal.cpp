#include "porthelper/Machine.h"

#include <cerrno>
#include <ctime>

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
#include <sys/io.h>
#define WDPORT_HAVE_PORT_IO 1
#endif

namespace wdport
{
namespace
{

class RealMachine final : public Machine
{
public:
    const char* ioportsPath() const override { return "/proc/ioports"; }

#ifdef WDPORT_HAVE_PORT_IO
    int ioperm(unsigned first, unsigned num) override
    {
        return ::ioperm(first, num, 1) == 0 ? 0 : errno;
    }
    void outb(std::uint16_t port, std::uint8_t value) override
    {
        ::outb(value, port);
    }
    std::uint8_t inb(std::uint16_t port) override
    {
        return ::inb(port);
    }
#else
    int ioperm(unsigned, unsigned) override
    {
        return ENOSYS;
    }
    void outb(std::uint16_t, std::uint8_t) override {}
    std::uint8_t inb(std::uint16_t) override
    {
        return 0xFF;
    }
#endif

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
