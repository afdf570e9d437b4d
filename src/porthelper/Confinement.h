#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define WDPORT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WDPORT_SANITIZED 1
#endif
#endif

namespace wdport
{

class Machine;

// The last step of the start: a seccomp filter that leaves the helper only what its request loop
// needs (receiving and sending on its channel, sleeping, ending) and kills it with SIGSYS on any
// other system call. It needs no_new_privs, which dropPrivileges() has set. Returns 0, or the
// errno of the step that failed. Builds under AddressSanitizer install nothing: its leak check at
// exit stops the world with clone and ptrace.
int confine(const Machine& machine);

// Whether this build installs the filter at all (the tests are built with the same flags).
inline constexpr bool confines()
{
#ifdef WDPORT_SANITIZED
    return false;
#else
    return true;
#endif
}

} // namespace wdport
