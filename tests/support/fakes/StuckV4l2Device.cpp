/*
 * Every driver call and open passes through Control::wait(), which parks the calling thread until
 * the test releases it. The calls count rises only after that wait, and only for ioctl().
 */
#include "fakes/StuckV4l2Device.h"

#include "rds/RdsSource.h"

#include <cerrno>

namespace platform
{

void StuckV4l2Device::Control::hold()
{
    std::lock_guard lock(mutex);
    held = true;
}

void StuckV4l2Device::Control::release()
{
    std::lock_guard lock(mutex);
    held = false;
    released.notify_all();
}

int StuckV4l2Device::ioctl(unsigned long request, void* arg)
{
    m_control->wait();
    ++m_control->calls;
    *static_cast<unsigned char*>(arg) = static_cast<unsigned char>(request & 0xFF);
    return m_control->answer;
}

void StuckV4l2Device::Control::wait()
{
    // Counted before waiting, so a test can see that a thread has arrived while it is still
    // blocked.
    ++entered;
    std::unique_lock lock(mutex);
    released.wait(lock, [this] { return !held; });
}

std::unique_ptr<V4l2Device> StuckV4l2Device::openBlocking(int* err)
{
    m_control->wait();
    if (err) *err = ENOTSUP;
    return nullptr;
}

std::unique_ptr<rds::RdsSource> StuckV4l2Device::openRds(int* err)
{
    m_control->wait();
    if (err) *err = ENOTSUP;
    return nullptr;
}

} // namespace platform
