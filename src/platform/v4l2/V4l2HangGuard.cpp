#include "platform/v4l2/V4l2HangGuard.h"

#include "rds/RdsSource.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <linux/ioctl.h>
#include <mutex>
#include <thread>
#include <vector>

namespace platform
{
namespace
{

// A call is handed over and answered within microseconds; waking a sleeping thread costs more
// than that (about 110 us each way under an emulated processor), so both sides look a moment
// before they sleep.
constexpr auto kCallerLooks = std::chrono::microseconds(200);
constexpr auto kThreadLooks = std::chrono::microseconds(50);

void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Whether seen() came true within the time.
template <typename Seen> bool lookFor(std::chrono::microseconds time, Seen seen)
{
    const auto until = std::chrono::steady_clock::now() + time;
    do {
        for (int i = 0; i < 64; ++i) {
            if (seen()) return true;
            relax();
        }
    } while (std::chrono::steady_clock::now() < until);
    return seen();
}

} // namespace

struct V4l2HangGuard::State {
    std::unique_ptr<V4l2Device> device; // used by the thread alone once it runs
    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    bool pending = false;            // a call waits for the thread
    bool running = false;            // the thread is in the driver
    bool done = false;               // the call's answer is in
    bool abandoned = false;          // its caller stopped waiting
    bool opening = false;            // the device, or a second handle, is being opened
    std::atomic<bool> opened{false}; // the device's own open has returned, looked at unlocked
    unsigned long request = 0;
    std::vector<unsigned char> arg;
    int err = 0;
    // Counted up as calls are handed over and answered, looked at without the lock.
    std::atomic<unsigned> posted{0};
    std::atomic<unsigned> answered{0};

    void serve()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            if (!stop && !pending) {
                // The next call of a tuning follows at once: look for it before sleeping.
                const unsigned last = answered.load(std::memory_order_relaxed);
                lock.unlock();
                lookFor(kThreadLooks,
                        [this, last] { return posted.load(std::memory_order_acquire) != last; });
                lock.lock();
            }
            changed.wait(lock, [this] { return stop || pending; });
            if (stop && !pending) return;
            pending = false;
            running = true;
            const unsigned long r = request;
            lock.unlock();
            const int e = device->ioctl(r, arg.data());
            lock.lock();
            running = false;
            err = e;
            if (abandoned) {
                abandoned = false;
            } else {
                done = true;
            }
            answered.store(posted.load(std::memory_order_relaxed), std::memory_order_release);
            changed.notify_all();
            if (stop) return;
        }
    }
};

V4l2HangGuard::V4l2HangGuard(std::unique_ptr<V4l2Device> device, std::chrono::milliseconds patience)
    : m_state(std::make_shared<State>()), m_path(device->path()), m_patience(patience)
{
    m_state->device = std::move(device);
    std::thread([state = m_state] { state->serve(); }).detach();
}

V4l2HangGuard::V4l2HangGuard(std::shared_ptr<State> state, QString path,
                             std::chrono::milliseconds patience)
    : m_state(std::move(state)), m_path(std::move(path)), m_patience(patience)
{
}

std::unique_ptr<V4l2HangGuard> V4l2HangGuard::open(Opener open, int* err,
                                                   std::chrono::milliseconds patience,
                                                   std::function<void()> ended)
{
    auto state = std::make_shared<State>();
    state->opening = true;
    // One thread for the open and the calls after it: a second would cost an open its start.
    std::thread([state, open = std::move(open), ended = std::move(ended)]() mutable {
        int e = 0;
        std::unique_ptr<V4l2Device> device = open(&e);
        open = nullptr;
        bool serving = false;
        {
            std::lock_guard lock(state->mutex);
            state->opening = false;
            state->err = e;
            serving = device && !state->abandoned;
            if (serving) state->device = std::move(device);
            state->done = true;
            state->opened.store(true, std::memory_order_release);
            state->changed.notify_all();
        }
        // Opened too late for anyone: closed here.
        device.reset();
        if (ended) ended();
        if (serving) state->serve();
    }).detach();
    lookFor(kCallerLooks, [&state] { return state->opened.load(std::memory_order_acquire); });
    std::unique_lock lock(state->mutex);
    if (!state->changed.wait_for(lock, patience, [&state] { return state->done; })) {
        state->abandoned = true;
        if (err) *err = ETIMEDOUT;
        return nullptr;
    }
    state->done = false;
    if (!state->device) {
        if (err) *err = state->err;
        return nullptr;
    }
    const QString path = state->device->path();
    lock.unlock();
    return std::unique_ptr<V4l2HangGuard>(new V4l2HangGuard(std::move(state), path, patience));
}

V4l2HangGuard::~V4l2HangGuard()
{
    std::lock_guard lock(m_state->mutex);
    m_state->stop = true;
    m_state->changed.notify_all();
}

bool V4l2HangGuard::hung() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->running || m_state->pending || m_state->opening;
}

void V4l2HangGuard::runWithin(std::function<void()> open, std::chrono::milliseconds patience)
{
    struct Wait {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
    };
    auto wait = std::make_shared<Wait>();
    std::thread([wait, open = std::move(open)]() mutable {
        open();
        open = nullptr;
        std::lock_guard lock(wait->mutex);
        wait->done = true;
        wait->ended.notify_all();
    }).detach();
    std::unique_lock lock(wait->mutex);
    wait->ended.wait_for(lock, patience, [&wait] { return wait->done; });
}

int V4l2HangGuard::ioctl(unsigned long request, void* arg)
{
    State& s = *m_state;
    std::unique_lock lock(s.mutex);
    // The call before (or an open of a second handle) is still in the driver: waiting again
    // would only add to the wait.
    if (s.running || s.pending || s.opening) return ETIMEDOUT;
    const size_t size = _IOC_SIZE(request);
    s.request = request;
    s.arg.assign(static_cast<unsigned char*>(arg), static_cast<unsigned char*>(arg) + size);
    s.done = false;
    s.pending = true;
    const unsigned ticket = s.posted.fetch_add(1, std::memory_order_release) + 1;
    lock.unlock();
    s.changed.notify_all();
    lookFor(kCallerLooks,
            [&s, ticket] { return s.answered.load(std::memory_order_acquire) == ticket; });
    lock.lock();
    if (!s.changed.wait_for(lock, m_patience, [&s] { return s.done; })) {
        s.abandoned = true;
        return ETIMEDOUT;
    }
    s.done = false;
    if (size) std::memcpy(arg, s.arg.data(), size);
    return s.err;
}

std::unique_ptr<V4l2Device> V4l2HangGuard::openBlocking(int* err)
{
    return openAside<V4l2Device>([](V4l2Device& device, int* e) { return device.openBlocking(e); },
                                 err);
}

std::unique_ptr<rds::RdsSource> V4l2HangGuard::openRds(int* err)
{
    return openAside<rds::RdsSource>([](V4l2Device& device, int* e) { return device.openRds(e); },
                                     err);
}

template <typename Handle>
std::unique_ptr<Handle> V4l2HangGuard::openAside(std::unique_ptr<Handle> (*open)(V4l2Device&, int*),
                                                 int* err)
{
    State& s = *m_state;
    {
        // A driver stuck in a call or an open would only add this open to the wait.
        std::lock_guard lock(s.mutex);
        if (s.running || s.pending || s.opening) {
            if (err) *err = ETIMEDOUT;
            return nullptr;
        }
        s.opening = true;
    }
    struct Opened {
        std::mutex mutex;
        bool done = false;
        bool abandoned = false; // the caller stopped waiting
        std::unique_ptr<Handle> handle;
        int err = 0;
    };
    auto opened = std::make_shared<Opened>();
    // The state keeps the device while the open runs, even past this handle's end. It never
    // runs beside a call: none starts while it runs, and it starts while none is in the driver.
    runWithin(
        [state = m_state, opened, open] {
            int e = 0;
            std::unique_ptr<Handle> handle = open(*state->device, &e);
            {
                std::lock_guard lock(opened->mutex);
                opened->done = true;
                opened->err = e;
                if (!opened->abandoned) opened->handle = std::move(handle);
            }
            // Opened too late for anyone: closed before the device counts as free again.
            handle.reset();
            std::lock_guard lock(state->mutex);
            state->opening = false;
        },
        m_patience);
    std::lock_guard lock(opened->mutex);
    if (!opened->done) {
        opened->abandoned = true;
        if (err) *err = ETIMEDOUT;
        return nullptr;
    }
    if (!opened->handle && err) *err = opened->err;
    return std::move(opened->handle);
}

} // namespace platform
