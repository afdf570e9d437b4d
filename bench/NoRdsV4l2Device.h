#pragma once

#include "platform/v4l2/V4l2Device.h"
#include "rds/RdsSource.h"

#include <memory>

// A real device node that says it gives no RDS: its capabilities lack V4L2_CAP_RDS_CAPTURE and
// no RDS reader opens. Every other call goes to the node, so a tuner on it costs what the same
// tuner costs on that node, less the reading of RDS.
class NoRdsV4l2Device final : public platform::V4l2Device
{
public:
    explicit NoRdsV4l2Device(std::unique_ptr<platform::V4l2Device> inner);

    int ioctl(unsigned long request, void* arg) override;
    QString path() const override { return m_inner->path(); }
    std::unique_ptr<platform::V4l2Device> openBlocking(int* err) override;
    std::unique_ptr<rds::RdsSource> openRds(int* err) override;

private:
    std::unique_ptr<platform::V4l2Device> m_inner;
};
