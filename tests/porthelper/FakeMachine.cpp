// The machine of the helper's test build: it records every request in a log file instead of
// touching the processor, and is told by its environment what to answer. Only the test
// executable links this; the installed helper has no such switches. Its one extra system call,
// the write to the log, is let through the helper's filter on that descriptor alone.
#include "porthelper/Machine.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace wdport
{
namespace
{

int envNumber(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? int(std::strtol(v, nullptr, 0)) : fallback;
}

class FakeMachine final : public Machine
{
public:
    FakeMachine()
    {
        if (const char* log = std::getenv("WDPORT_FAKE_LOG"))
            m_log = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        if (const char* path = std::getenv("WDPORT_FAKE_IOPORTS")) m_ioports = path;
        m_status = envNumber("WDPORT_FAKE_STATUS", 0xFF);
        m_iopermError = envNumber("WDPORT_FAKE_IOPERM_ERRNO", 0);
        m_forbidden = envNumber("WDPORT_FAKE_FORBIDDEN_CALL", 0) != 0;
    }

    const char* ioportsPath() const override { return m_ioports.c_str(); }
    int ioperm(unsigned first, unsigned num) override
    {
        note("ioperm 0x%03X %u", first, num);
        return m_iopermError;
    }
    void outb(std::uint16_t port, std::uint8_t value) override
    {
        note("outb 0x%03X 0x%02X", port, value);
        // A call the helper never makes: its filter must stop the helper here.
        if (m_forbidden) syscall(SYS_getppid);
    }
    std::uint8_t inb(std::uint16_t port) override
    {
        note("inb 0x%03X", port);
        return std::uint8_t(m_status);
    }
    void sleepMs(int ms) override { note("sleep %d", ms); }
    std::vector<Allowance> alsoAllowed() const override
    {
        if (m_log < 0) return {};
        return {{SYS_write, m_log}};
    }

private:
    template <typename... Args> void note(const char* format, Args... args)
    {
        if (m_log < 0) return;
        char line[64];
        const int n = std::snprintf(line, sizeof line - 1, format, args...);
        line[n] = '\n';
        if (write(m_log, line, size_t(n + 1)) < 0) return;
    }

    int m_log = -1;
    std::string m_ioports = "/proc/ioports";
    int m_status = 0xFF;
    int m_iopermError = 0;
    bool m_forbidden = false;
};

} // namespace

Machine& machine()
{
    static FakeMachine m;
    return m;
}

} // namespace wdport
