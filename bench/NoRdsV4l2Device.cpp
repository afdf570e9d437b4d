/*
 * Lets the inner node answer first, then clears the RDS bits from successful capability and tuner
 * replies, leaving the rest of each answer as the node gave it.
 */
#include "NoRdsV4l2Device.h"

#include <cerrno>
#include <linux/videodev2.h>

NoRdsV4l2Device::NoRdsV4l2Device(std::unique_ptr<platform::V4l2Device> inner)
    : m_inner(std::move(inner))
{
}

int NoRdsV4l2Device::ioctl(unsigned long request, void* arg)
{
    const int err = m_inner->ioctl(request, arg);
    if (err == 0 && request == VIDIOC_QUERYCAP) {
        auto* cap = static_cast<v4l2_capability*>(arg);
        // Cleared in both masks, since a caller may test either one.
        cap->capabilities &= ~quint32(V4L2_CAP_RDS_CAPTURE);
        cap->device_caps &= ~quint32(V4L2_CAP_RDS_CAPTURE);
    } else if (err == 0 && request == VIDIOC_G_TUNER) {
        auto* tuner = static_cast<v4l2_tuner*>(arg);
        tuner->capability &= ~quint32(V4L2_TUNER_CAP_RDS);
        tuner->rxsubchans &= ~quint32(V4L2_TUNER_SUB_RDS);
    }
    return err;
}

std::unique_ptr<platform::V4l2Device> NoRdsV4l2Device::openBlocking(int* err)
{
    auto inner = m_inner->openBlocking(err);
    if (!inner) return nullptr;
    // Wrapped again, or the blocking handle would show the RDS bits this one hides.
    return std::make_unique<NoRdsV4l2Device>(std::move(inner));
}

std::unique_ptr<rds::RdsSource> NoRdsV4l2Device::openRds(int* err)
{
    if (err) *err = ENOTTY;
    return nullptr;
}
