#pragma once

#include "platform/v4l2/V4l2Nodes.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform
{

// A /dev whose opens can be made to hang, as a USB stick stuck in a reset hangs its open(2):
// while held, an open of any node blocks until released, then goes on to the nodes behind. The
// test keeps the shared control and holds the nodes behind until no open is left in them.
class StuckV4l2Nodes final : public V4l2Nodes
{
public:
    struct Control {
        std::mutex mutex;
        std::condition_variable released;
        bool held = false;
        std::atomic<int> entered{0}; // opens that reached the driver, held or not

        void hold();
        void release();
    };

    StuckV4l2Nodes(V4l2Nodes& nodes, std::shared_ptr<Control> control)
        : m_nodes(nodes), m_control(std::move(control))
    {
    }

    QStringList radioNodes() const override { return m_nodes.radioNodes(); }
    std::unique_ptr<V4l2Device> open(const QString& path, int* err) override;
    QString groupOf(const QString& path) const override { return m_nodes.groupOf(path); }

private:
    V4l2Nodes& m_nodes;
    std::shared_ptr<Control> m_control;
};

} // namespace platform
