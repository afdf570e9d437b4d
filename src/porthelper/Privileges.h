#pragma once

#include <sys/types.h>

namespace wdport
{

// True when CAP_SYS_RAWIO is in the effective set, that is when the kernel granted the file
// capability on start (or the helper runs as root).
bool holdsRawio();

// Drops every capability: the bounding set where the helper may (it needs CAP_SETPCAP for that,
// which only root has; without permitted capabilities and with no_new_privs it gains nothing
// back anyway), the ambient, inheritable, permitted and effective sets. Then sets no_new_privs
// and makes the process undumpable, so the port grant cannot be borrowed through ptrace.
// Returns 0, or the errno of the step that failed.
int dropPrivileges();

// SIGKILL when the parent goes away. False when it went already, before the arrangement held.
bool tieToParent(pid_t parentAtStart);

} // namespace wdport
