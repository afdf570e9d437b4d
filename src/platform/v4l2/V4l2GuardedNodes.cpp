#include "platform/v4l2/V4l2GuardedNodes.h"

#include <cerrno>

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
    auto busy = std::make_shared<std::atomic<bool>>(true);
    m_opening[path] = busy;
    int e = 0;
    std::unique_ptr<V4l2Device> device = V4l2HangGuard::open(
        [&nodes = m_nodes, path](int* openErr) { return nodes.open(path, openErr); }, &e,
        m_patience, [busy] { *busy = false; });
    // Answered in time: the node is free again now, not only once its thread says so.
    if (device || e != ETIMEDOUT) *busy = false;
    if (!device && err) *err = e;
    return device;
}

} // namespace platform
