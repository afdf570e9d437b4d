#include "platform/v4l2/V4l2GuardedNodes.h"

#include <cerrno>
#include <mutex>

namespace platform
{

V4l2GuardedNodes::V4l2GuardedNodes(V4l2Nodes& nodes, std::chrono::milliseconds patience)
    : m_nodes(nodes), m_patience(patience)
{
}

bool V4l2GuardedNodes::opening(const QString& path) const
{
    const auto it = m_opening.find(path);
    return it != m_opening.end() && it->second->load();
}

std::unique_ptr<V4l2Device> V4l2GuardedNodes::open(const QString& path, int* err)
{
    // Waiting again would only add to the wait.
    if (opening(path)) {
        if (err) *err = ETIMEDOUT;
        return nullptr;
    }
    struct Opened {
        std::mutex mutex;
        bool done = false;
        bool abandoned = false; // the caller stopped waiting
        std::unique_ptr<V4l2Device> device;
        int err = 0;
    };
    auto opened = std::make_shared<Opened>();
    auto busy = std::make_shared<std::atomic<bool>>(true);
    m_opening[path] = busy;
    V4l2HangGuard::runWithin(
        [&nodes = m_nodes, path, opened, busy] {
            int e = 0;
            std::unique_ptr<V4l2Device> device = nodes.open(path, &e);
            {
                std::lock_guard lock(opened->mutex);
                opened->done = true;
                opened->err = e;
                if (!opened->abandoned) opened->device = std::move(device);
            }
            // Opened too late for anyone: closed before the node counts as free again.
            device.reset();
            *busy = false;
        },
        m_patience);
    std::lock_guard lock(opened->mutex);
    if (!opened->done) {
        opened->abandoned = true;
        if (err) *err = ETIMEDOUT;
        return nullptr;
    }
    if (!opened->device) {
        if (err) *err = opened->err;
        return nullptr;
    }
    return std::make_unique<V4l2HangGuard>(std::move(opened->device), m_patience);
}

} // namespace platform
