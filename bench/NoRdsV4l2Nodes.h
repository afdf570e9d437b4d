/*
 * Listing and grouping go straight to the wrapped nodes; open alone differs, in wrapping its
 * result.
 */
#pragma once

#include "platform/v4l2/V4l2Nodes.h"

// The machine's radio nodes, each opened as a NoRdsV4l2Device.
class NoRdsV4l2Nodes final : public platform::V4l2Nodes
{
public:
    // Keeps a reference only, so inner must outlive this object.
    explicit NoRdsV4l2Nodes(platform::V4l2Nodes& inner) : m_inner(inner) {}

    QStringList radioNodes() const override { return m_inner.radioNodes(); }
    std::unique_ptr<platform::V4l2Device> open(const QString& path, int* err) override;
    QString groupOf(const QString& path) const override { return m_inner.groupOf(path); }

private:
    platform::V4l2Nodes& m_inner;
};
