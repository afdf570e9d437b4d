#pragma once

#include "platform/desktop/MemoryInfo.h"

namespace platform
{

// Answers with the figure the test set.
class MemoryInfoFake final : public MemoryInfo
{
public:
    explicit MemoryInfoFake(quint64 totalKB = 0) : m_totalKB(totalKB) {}

    quint64 totalPhysicalMemoryKB() const override { return m_totalKB; }
    void setTotalPhysicalMemoryKB(quint64 kb) { m_totalKB = kb; }

private:
    quint64 m_totalKB;
};

} // namespace platform
