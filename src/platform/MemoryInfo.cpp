/*
 * Supplies MemoryInfoProc as the implementation behind MemoryInfo; the caller owns it.
 */
#include "platform/MemoryInfo.h"

#include "platform/MemoryInfoProc.h"

namespace platform
{

std::unique_ptr<MemoryInfo> createMemoryInfo()
{
    return std::make_unique<MemoryInfoProc>();
}

} // namespace platform
