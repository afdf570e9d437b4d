/*
 * Hands out devices that write into this object's own map, so it must outlive each device it
 * opened.
 */
#pragma once

#include "CountingV4l2Device.h"
#include "platform/v4l2/V4l2Nodes.h"

// The machine's radio nodes, each opened through a CountingV4l2Device sharing one tally.
class CountingV4l2Nodes final : public platform::V4l2Nodes
{
public:
    explicit CountingV4l2Nodes(platform::V4l2Nodes& inner) : m_inner(inner) {}

    QStringList radioNodes() const override { return m_inner.radioNodes(); }
    std::unique_ptr<platform::V4l2Device> open(const QString& path, int* err) override;
    QString groupOf(const QString& path) const override { return m_inner.groupOf(path); }

    // A mutable reference, so a caller can clear the tally between measurements.
    CountingV4l2Device::Counts& counts() { return m_counts; }

private:
    // Not owned: must outlive this object.
    platform::V4l2Nodes& m_inner;
    CountingV4l2Device::Counts m_counts;
};
