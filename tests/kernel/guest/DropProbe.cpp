// wd-kernel-drop: the port helper's own privilege drop, seen from the kernel. Given
// cap_sys_rawio+ep, it takes the card's two ports as the helper does, drops every privilege with
// the helper's code, and then asks for a second range and touches both. One line each.
#include "porthelper/Privileges.h"
#include "porthelper/protocol/PortIo.h"

#include <cstdio>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

const char* errnoName(int err)
{
    if (err == 0) return "0";
    const char* name = strerrorname_np(err);
    return name ? name : "?";
}

} // namespace

int main()
{
    std::printf("rawio-at-start %d\n", wdport::holdsRawio() ? 1 : 0);
    std::printf("ioperm-30c %s\n", errnoName(wdport::portIoperm(0x30C, 2, true)));
    std::printf("drop %s\n", errnoName(wdport::dropPrivileges()));
    std::printf("rawio-after-drop %d\n", wdport::holdsRawio() ? 1 : 0);
    std::printf("ioperm-20c-after-drop %s\n", errnoName(wdport::portIoperm(0x20C, 2, true)));
    std::printf("in-30c %02x\n", wdport::portIn(0x30C));
    std::fflush(stdout);
    // Outside the grant the processor faults: the kernel ends the process with SIGSEGV.
    const pid_t child = fork();
    if (child == 0) {
        std::printf("in-20c %02x\n", wdport::portIn(0x20C));
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::printf("in-20c-child %s\n",
                WIFSIGNALED(status) ? sigabbrev_np(WTERMSIG(status)) : "exited");
    return 0;
}
