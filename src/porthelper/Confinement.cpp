#include "porthelper/Confinement.h"

#include "porthelper/Machine.h"

#include <cerrno>
#include <memory>
#include <seccomp.h>
#include <sys/syscall.h>

namespace wdport
{
namespace
{

constexpr int kChannel = 0; // standard input

struct FilterFree {
    void operator()(void* filter) const { seccomp_release(filter); }
};
using Filter = std::unique_ptr<void, FilterFree>;

// libseccomp returns negative errno values.
int allow(const Filter& f, int call)
{
    return -seccomp_rule_add(f.get(), SCMP_ACT_ALLOW, call, 0);
}

int allowOn(const Filter& f, int call, int fd)
{
    // Spelled out: the SCMP_A0 macro leaves datum_b to a compound literal's zero.
    const scmp_arg_cmp firstArgument{0, SCMP_CMP_EQ, static_cast<scmp_datum_t>(fd), 0};
    return -seccomp_rule_add(f.get(), SCMP_ACT_ALLOW, call, 1, firstArgument);
}

} // namespace

int confine(const Machine& machine)
{
    if (!confines()) return 0;
    const Filter f(seccomp_init(SCMP_ACT_KILL_PROCESS));
    if (!f) return ENOMEM;
    // recv() and send() are recvfrom and sendto on every architecture glibc builds for here;
    // nanosleep() is clock_nanosleep since glibc 2.31; a sleep stopped and continued comes back
    // through restart_syscall.
    const int own[] = {
        allowOn(f, SCMP_SYS(recvfrom), kChannel), allowOn(f, SCMP_SYS(sendto), kChannel),
        allow(f, SCMP_SYS(clock_nanosleep)),      allow(f, SCMP_SYS(nanosleep)),
        allow(f, SCMP_SYS(restart_syscall)),      allow(f, SCMP_SYS(exit)),
        allow(f, SCMP_SYS(exit_group)),
    };
    for (const int err : own)
        if (err) return err;
    for (const Machine::Allowance& a : machine.alsoAllowed())
        if (const int err = allowOn(f, a.call, a.fd)) return err;
    return -seccomp_load(f.get());
}

} // namespace wdport
