#pragma once

#include "platform/v4l2/V4l2Device.h"

#include <chrono>
#include <functional>
#include <memory>

namespace platform
{

// A device whose calls run on a thread of their own, waited for only so long: a driver stuck in
// an ioctl (a USB stick that stopped answering its control transfers) costs the caller the
// patience once, then every call fails at once with ETIMEDOUT until the stuck one returns, and
// the device works again. Only for requests whose argument is one flat structure (every request
// a radio tuner makes): it is copied to the thread and back, so a call that returns late writes
// nothing of the caller's. The handle's second handles (for a seek, for RDS) are opened off the
// caller's thread with the same patience.
class V4l2HangGuard final : public V4l2Device
{
public:
    static constexpr std::chrono::milliseconds kPatience{250};

    explicit V4l2HangGuard(std::unique_ptr<V4l2Device> device,
                           std::chrono::milliseconds patience = kPatience);
    // Leaves a stuck call's thread to end by itself; it holds what it needs.
    ~V4l2HangGuard() override;

    int ioctl(unsigned long request, void* arg) override;
    QString path() const override { return m_path; }
    std::unique_ptr<V4l2Device> openBlocking(int* err) override;
    std::unique_ptr<rds::RdsSource> openRds(int* err) override;

    // Whether a call (or an open of a second handle) is still stuck in the driver.
    bool hung() const;
    void setPatience(std::chrono::milliseconds patience) { m_patience = patience; }

    // A device opened through open (an open(2) of a node, which a driver can hang in as in any
    // call) on the thread its calls then run on, waited for as long as a call is. Null and *err
    // set when it failed, ETIMEDOUT when it did not return in time: it is left to end by itself
    // and what it opened late is closed. ended, where given, runs on that thread once the open
    // has returned and anything it opened late is closed.
    using Opener = std::function<std::unique_ptr<V4l2Device>(int* err)>;
    static std::unique_ptr<V4l2HangGuard> open(Opener open, int* err,
                                               std::chrono::milliseconds patience = kPatience,
                                               std::function<void()> ended = {});

private:
    struct State;
    V4l2HangGuard(std::shared_ptr<State> state, QString path, std::chrono::milliseconds patience);
    // Runs open on a thread of its own and waits at most patience for it to end. One that did
    // not is left to end by itself: it tells its caller, through what it captured, whether it
    // ended, and closes what it opened once the caller has given up on it.
    static void runWithin(std::function<void()> open, std::chrono::milliseconds patience);
    // A second handle on the node, opened through open on a thread of its own.
    template <typename Handle>
    std::unique_ptr<Handle> openAside(std::unique_ptr<Handle> (*open)(V4l2Device&, int*), int* err);

    std::shared_ptr<State> m_state;
    QString m_path;
    std::chrono::milliseconds m_patience;
};

} // namespace platform
