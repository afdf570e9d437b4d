#pragma once

#include "rds/RdsSource.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <pthread.h>

namespace platform
{

// A V4L2 radio's RDS records, read(2) from a blocking handle of its own: the reading thread
// sleeps in the driver until records come. Drivers hand over each block as it arrives (one
// every 22 ms); after a read the thread lets them gather for kPaceMs, which the drivers' buffers
// hold many times over, so that it wakes a few times a second and not forty. stop() ends that
// wait, and wakes a read with a signal (drivers wait interruptibly); a stop that comes just
// before the thread enters the driver is seen at the next records, or when the device goes.
class V4l2RdsReader final : public rds::RdsSource
{
public:
    // Null and *err set when path cannot be opened.
    static constexpr int kPaceMs = 500;

    static std::unique_ptr<V4l2RdsReader> open(const QString& path, int* err);
    ~V4l2RdsReader() override;

    bool read(QByteArray& out) override;
    void stop() override;

private:
    explicit V4l2RdsReader(int fd);

    int m_fd;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_read = false;               // a read came back with records: the next one waits first
    std::optional<pthread_t> m_reader; // the thread inside read(), while it is
};

} // namespace platform
