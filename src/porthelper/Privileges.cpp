/*
 * Reads and removes the process's capabilities through raw system calls and prctl, and ties its
 * life to its parent. dropPrivileges() works from the bounding set inwards, then reads the sets
 * back to confirm that nothing is left.
 */
#include "porthelper/Privileges.h"

#include <cerrno>
#include <csignal>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace wdport
{
namespace
{

int capget(__user_cap_data_struct (&data)[2])
{
    // Version 3 splits each 64-bit set over two 32-bit elements, hence the array of two; pid 0
    // means the caller.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0 ? 0 : errno;
}

int capset(const __user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0 ? 0 : errno;
}

int dropBoundingSet()
{
    // The read fails with EINVAL past the kernel's last capability, which ends the loop without a
    // fixed count.
    for (int cap = 0; prctl(PR_CAPBSET_READ, cap, 0, 0, 0) >= 0; ++cap) {
        if (prctl(PR_CAPBSET_READ, cap, 0, 0, 0) == 0) continue;
        if (prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0 && errno != EPERM) return errno;
    }
    return 0;
}

} // namespace

bool holdsRawio()
{
    __user_cap_data_struct data[2]{};
    return capget(data) == 0 &&
           (data[CAP_TO_INDEX(CAP_SYS_RAWIO)].effective & CAP_TO_MASK(CAP_SYS_RAWIO));
}

int dropPrivileges()
{
    if (const int err = dropBoundingSet()) return err;
    // EINVAL is tolerated because kernels before 4.3 have no ambient set.
    if (prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0 && errno != EINVAL)
        return errno;
    const __user_cap_data_struct none[2]{};
    if (const int err = capset(none)) return err;
    __user_cap_data_struct left[2]{};
    if (const int err = capget(left)) return err;
    for (const auto& d : left)
        if (d.effective || d.permitted || d.inheritable) return EPERM;
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return errno;
    if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) return errno;
    return 0;
}

bool tieToParent(pid_t parentAtStart)
{
    if (prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0) != 0) return false;
    return getppid() == parentAtStart;
}

} // namespace wdport
