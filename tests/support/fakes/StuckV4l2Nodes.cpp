/*
 * Puts a gate in front of another set of nodes, where open() alone waits.
 */
#include "fakes/StuckV4l2Nodes.h"

namespace platform
{

void StuckV4l2Nodes::Control::hold()
{
    std::lock_guard lock(mutex);
    held = true;
}

void StuckV4l2Nodes::Control::release()
{
    std::lock_guard lock(mutex);
    held = false;
    released.notify_all();
}

std::unique_ptr<V4l2Device> StuckV4l2Nodes::open(const QString& path, int* err)
{
    ++m_control->entered;
    {
        // The inner block drops the lock before the open behind it, so a slow one does not block
        // hold() or other opens.
        std::unique_lock lock(m_control->mutex);
        m_control->released.wait(lock, [this] { return !m_control->held; });
    }
    return m_nodes.open(path, err);
}

} // namespace platform
