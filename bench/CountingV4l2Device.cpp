/*
 * Counts each request before forwarding it, so calls that fail are tallied too; a device reopened
 * through openBlocking adds to the same map.
 */
#include "CountingV4l2Device.h"

CountingV4l2Device::CountingV4l2Device(std::unique_ptr<platform::V4l2Device> inner, Counts& counts)
    : m_inner(std::move(inner)), m_counts(counts)
{
}

int CountingV4l2Device::ioctl(unsigned long request, void* arg)
{
    ++m_counts[request];
    return m_inner->ioctl(request, arg);
}

std::unique_ptr<platform::V4l2Device> CountingV4l2Device::openBlocking(int* err)
{
    auto inner = m_inner->openBlocking(err);
    if (!inner) return nullptr;
    return std::make_unique<CountingV4l2Device>(std::move(inner), m_counts);
}
