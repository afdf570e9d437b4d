/*
 * Binds the MemoryInfo interface to the reader of /proc/meminfo.
 */
#include "platform/desktop/MemoryInfo.h"

#include "platform/desktop/MemoryInfoProc.h"

namespace platform
{

std::unique_ptr<MemoryInfo> createMemoryInfo()
{
    return std::make_unique<MemoryInfoProc>();
}

} // namespace platform
