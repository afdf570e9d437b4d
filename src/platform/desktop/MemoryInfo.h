#pragma once

#include <QtGlobal>
#include <memory>

namespace platform
{

// How much physical memory the machine has, for the about box.
class MemoryInfo
{
public:
    MemoryInfo() = default;
    MemoryInfo(const MemoryInfo&) = delete;
    MemoryInfo& operator=(const MemoryInfo&) = delete;
    virtual ~MemoryInfo() = default;

    // The machine's total physical memory in kilobytes (1024 bytes); 0 when the system does not
    // tell.
    virtual quint64 totalPhysicalMemoryKB() const = 0;
};

// The running system's figures (/proc/meminfo).
std::unique_ptr<MemoryInfo> createMemoryInfo();

} // namespace platform
