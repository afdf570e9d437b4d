#pragma once

#include <QString>
#include <memory>

namespace rds
{
class RdsSource;
}

namespace platform
{

// One open V4L2 device node: the ioctl seam. The tuner speaks the kernel's own structures
// (linux/videodev2.h) through it; tests stand a scripted device in its place.
class V4l2Device
{
public:
    V4l2Device() = default;
    V4l2Device(const V4l2Device&) = delete;
    V4l2Device& operator=(const V4l2Device&) = delete;
    virtual ~V4l2Device() = default;

    // ioctl(request, arg) on the node: 0, or the errno it failed with (never EINTR).
    virtual int ioctl(unsigned long request, void* arg) = 0;
    // The node's path, e.g. /dev/radio0.
    virtual QString path() const = 0;
    // A second handle on the same node that blocks in its calls, for a hardware seek (which
    // takes seconds and fails at once with EAGAIN on a non-blocking one). Null and *err set
    // when it cannot be opened.
    virtual std::unique_ptr<V4l2Device> openBlocking(int* err) = 0;
    // A reader of the node's RDS records (read(2) on a handle of its own, which blocks), for a
    // reader thread. Null and *err set where the node gives none.
    virtual std::unique_ptr<rds::RdsSource> openRds(int* err) = 0;
};

} // namespace platform
