#pragma once

#include "platform/v4l2/V4l2Device.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace platform
{

// Where V4L2 radio nodes are found and opened: the machine's /dev, or a scripted set in tests.
class V4l2Nodes
{
public:
    V4l2Nodes() = default;
    V4l2Nodes(const V4l2Nodes&) = delete;
    V4l2Nodes& operator=(const V4l2Nodes&) = delete;
    virtual ~V4l2Nodes() = default;

    // The radio nodes that exist now, /dev/radio0 before /dev/radio1 before /dev/radio10.
    virtual QStringList radioNodes() const = 0;
    // Opens path for the panel's calls (non-blocking). Null and *err set when it cannot.
    virtual std::unique_ptr<V4l2Device> open(const QString& path, int* err) = 0;
    // The group that owns path, for a message about permissions ("" when unknown).
    virtual QString groupOf(const QString& path) const = 0;
};

// The machine's nodes.
V4l2Nodes& machineV4l2Nodes();

} // namespace platform
