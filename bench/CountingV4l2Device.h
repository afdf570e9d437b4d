#pragma once

#include "platform/v4l2/V4l2Device.h"
#include "rds/RdsSource.h"

#include <map>
#include <memory>

// Passes every ioctl to a real device node and counts them by request, so that a bare loop can
// be held to exactly the calls the tuner made.
class CountingV4l2Device final : public platform::V4l2Device
{
public:
    using Counts = std::map<unsigned long, long>;

    CountingV4l2Device(std::unique_ptr<platform::V4l2Device> inner, Counts& counts);

    int ioctl(unsigned long request, void* arg) override;
    QString path() const override { return m_inner->path(); }
    std::unique_ptr<platform::V4l2Device> openBlocking(int* err) override;
    std::unique_ptr<rds::RdsSource> openRds(int* err) override { return m_inner->openRds(err); }

private:
    std::unique_ptr<platform::V4l2Device> m_inner;
    Counts& m_counts;
};
