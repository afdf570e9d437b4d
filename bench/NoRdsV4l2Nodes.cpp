/*
 * Wraps each device the inner nodes open; a failed open returns null unwrapped.
 */
#include "NoRdsV4l2Nodes.h"

#include "NoRdsV4l2Device.h"

std::unique_ptr<platform::V4l2Device> NoRdsV4l2Nodes::open(const QString& path, int* err)
{
    auto inner = m_inner.open(path, err);
    if (!inner) return nullptr;
    return std::make_unique<NoRdsV4l2Device>(std::move(inner));
}
