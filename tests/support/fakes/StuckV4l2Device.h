#pragma once

#include "platform/v4l2/V4l2Device.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace platform
{

// A driver that can be made to hang: while held, every ioctl and every open of a second handle
// blocks until released. Each call writes the request's low byte into the first byte of its
// argument and answers `answer`; a second handle it never gives (ENOTSUP). The
// test keeps the shared control; the device itself may be owned and destroyed elsewhere.
class StuckV4l2Device final : public V4l2Device
{
public:
    struct Control {
        std::mutex mutex;
        std::condition_variable released;
        bool held = false;
        int answer = 0;
        std::atomic<int> calls{0};
        std::atomic<int> entered{0}; // calls and opens that reached the driver, held or not
        std::atomic<bool> destroyed{false};

        void hold();
        void release();
        // Into the driver: returns once not held.
        void wait();
    };

    explicit StuckV4l2Device(std::shared_ptr<Control> control) : m_control(std::move(control)) {}
    ~StuckV4l2Device() override { m_control->destroyed = true; }

    int ioctl(unsigned long request, void* arg) override;
    QString path() const override { return QStringLiteral("/dev/radio9"); }
    std::unique_ptr<V4l2Device> openBlocking(int* err) override;
    std::unique_ptr<rds::RdsSource> openRds(int* err) override;

private:
    std::shared_ptr<Control> m_control;
};

} // namespace platform
