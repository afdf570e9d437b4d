#pragma once

#include "platform/v4l2/V4l2HangGuard.h"
#include "platform/v4l2/V4l2Nodes.h"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>

namespace platform
{

// Radio nodes whose opens and handles cannot hang their caller: a node is opened on a thread of
// its own and waited for as long as a hung call is (a USB stick stuck in a reset blocks in
// open(2) as it does in an ioctl), and what opens comes as a V4l2HangGuard. An open that did not
// return in time fails with ETIMEDOUT, and so does every further open of that node, at once and
// without reaching the driver, until the stuck one returns; what it opened late is closed.
// The nodes behind must outlive an open stuck in them.
class V4l2GuardedNodes final : public V4l2Nodes
{
public:
    explicit V4l2GuardedNodes(V4l2Nodes& nodes,
                              std::chrono::milliseconds patience = V4l2HangGuard::kPatience);

    QStringList radioNodes() const override { return m_nodes.radioNodes(); }
    std::unique_ptr<V4l2Device> open(const QString& path, int* err) override;
    QString groupOf(const QString& path) const override { return m_nodes.groupOf(path); }

    // Whether an open of path is still stuck in the driver.
    bool opening(const QString& path) const;
    void setPatience(std::chrono::milliseconds patience) { m_patience = patience; }

private:
    V4l2Nodes& m_nodes;
    std::chrono::milliseconds m_patience;
    // Per node, set while its last open is in the driver.
    std::map<QString, std::shared_ptr<std::atomic<bool>>> m_opening;
};

} // namespace platform
