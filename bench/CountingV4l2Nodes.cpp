/*
 * Wraps what the inner nodes open, passing m_counts by reference; a failed open stays null.
 */
#include "CountingV4l2Nodes.h"

std::unique_ptr<platform::V4l2Device> CountingV4l2Nodes::open(const QString& path, int* err)
{
    auto inner = m_inner.open(path, err);
    if (!inner) return nullptr;
    return std::make_unique<CountingV4l2Device>(std::move(inner), m_counts);
}
