// A V4L2 handle whose driver hangs, in a call or in the open of a second handle: the caller waits
// its patience once, then is answered at once until the driver returns, and nothing the late
// call writes reaches the caller.
#include "fakes/StuckV4l2Device.h"
#include "platform/v4l2/V4l2HangGuard.h"
#include "rds/RdsSource.h"

#include <QTest>
#include <atomic>
#include <cerrno>
#include <linux/videodev2.h>
#include <thread>

using platform::StuckV4l2Device;
using platform::V4l2HangGuard;
using namespace std::chrono_literals;

namespace
{

// Spins (yielding, never sleeping) until the guard's stuck call has returned.
bool freed(const V4l2HangGuard& guard)
{
    for (int i = 0; i < 10000000 && guard.hung(); ++i)
        std::this_thread::yield();
    return !guard.hung();
}

// Spins (yielding, never sleeping) until count calls or opens have reached the driver.
bool reached(const StuckV4l2Device::Control& control, int count)
{
    for (int i = 0; i < 10000000 && control.entered < count; ++i)
        std::this_thread::yield();
    return control.entered == count;
}

} // namespace

class TestV4l2HangGuard : public QObject
{
    Q_OBJECT
private slots:
    // A driver that answers: its answer and what it wrote come back as from the device itself.
    void answersPassThrough_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("success") << 0;
        QTest::newRow("EIO") << EIO;
        QTest::newRow("ENODEV") << ENODEV;
    }
    void answersPassThrough()
    {
        QFETCH(int, answer);
        auto control = std::make_shared<StuckV4l2Device::Control>();
        control->answer = answer;
        V4l2HangGuard guard(std::make_unique<StuckV4l2Device>(control), 10s);
        QCOMPARE(guard.path(), QStringLiteral("/dev/radio9"));
        for (const unsigned long request : {VIDIOC_G_TUNER, VIDIOC_S_FREQUENCY, VIDIOC_G_CTRL}) {
            v4l2_tuner arg{};
            QCOMPARE(guard.ioctl(request, &arg), answer);
            QCOMPARE(int(arg.index & 0xFF), int(request & 0xFF));
        }
        QCOMPARE(control->calls.load(), 3);
    }

    // Stuck: ETIMEDOUT at once, also for the calls after it, which never reach the driver; the
    // caller's structure is left as it was when the stuck call returns; then it works again.
    void stuckCallCostsThePatienceOnce()
    {
        auto control = std::make_shared<StuckV4l2Device::Control>();
        control->hold();
        V4l2HangGuard guard(std::make_unique<StuckV4l2Device>(control), 0ms);
        v4l2_frequency f{};
        f.frequency = 4711;
        QCOMPARE(guard.ioctl(VIDIOC_G_FREQUENCY, &f), ETIMEDOUT);
        QVERIFY(guard.hung());
        for (int i = 0; i < 5; ++i) {
            v4l2_control c{};
            QCOMPARE(guard.ioctl(VIDIOC_G_CTRL, &c), ETIMEDOUT);
        }
        int err = 0;
        QVERIFY(!guard.openBlocking(&err));
        QCOMPARE(err, ETIMEDOUT);
        control->release();
        QVERIFY(freed(guard));
        QCOMPARE(control->entered.load(), 1);
        QCOMPARE(f.frequency, 4711u); // the late answer went nowhere
        // The wait is over: answered as usual again (given a patience it can be answered in).
        guard.setPatience(10s);
        v4l2_tuner t{};
        QCOMPARE(guard.ioctl(VIDIOC_G_TUNER, &t), 0);
        QCOMPARE(int(t.index & 0xFF), int(VIDIOC_G_TUNER & 0xFF));
        QCOMPARE(control->entered.load(), 2);
    }

    // Stuck in the open of a second handle (a seek's, the RDS reader's): ETIMEDOUT at once, and
    // the calls and opens after it do not reach the driver until it returns; then the handle
    // opens and calls as usual. A handle closed meanwhile leaves the device to the open.
    void stuckOpenOfASecondHandle_data()
    {
        QTest::addColumn<bool>("rds");
        QTest::addColumn<bool>("closedWhileStuck");
        QTest::newRow("a seek's handle") << false << false;
        QTest::newRow("the RDS reader's") << true << false;
        QTest::newRow("a seek's, closed while stuck") << false << true;
    }
    void stuckOpenOfASecondHandle()
    {
        QFETCH(bool, rds);
        QFETCH(bool, closedWhileStuck);
        auto control = std::make_shared<StuckV4l2Device::Control>();
        control->hold();
        auto guard =
            std::make_unique<V4l2HangGuard>(std::make_unique<StuckV4l2Device>(control), 0ms);
        const auto openAside = [&guard, rds](int* err) {
            return rds ? bool(guard->openRds(err)) : bool(guard->openBlocking(err));
        };
        int err = 0;
        QVERIFY(!openAside(&err));
        QCOMPARE(err, ETIMEDOUT);
        QVERIFY(guard->hung());
        // Given up on, whether or not its thread has reached the driver yet.
        QVERIFY(reached(*control, 1));
        err = 0;
        QVERIFY(!guard->openBlocking(&err));
        QCOMPARE(err, ETIMEDOUT);
        QVERIFY(!guard->openRds(&err));
        v4l2_control c{};
        QCOMPARE(guard->ioctl(VIDIOC_G_CTRL, &c), ETIMEDOUT);
        QCOMPARE(control->entered.load(), 1);
        if (closedWhileStuck) guard.reset();
        QVERIFY(!control->destroyed);
        control->release();
        if (closedWhileStuck) {
            for (int i = 0; i < 10000000 && !control->destroyed; ++i)
                std::this_thread::yield();
            QVERIFY(control->destroyed);
            return;
        }
        QVERIFY(freed(*guard));
        guard->setPatience(10s);
        // The device's own answer now: it gives no second handle.
        QVERIFY(!openAside(&err));
        QCOMPARE(err, ENOTSUP);
        QCOMPARE(guard->ioctl(VIDIOC_G_CTRL, &c), 0);
        QCOMPARE(control->entered.load(), 3);
    }

    // A device opened on the handle's own thread: in time it is the handle's; a failed open's
    // errno comes back; an open stuck in the driver is given up on after the patience, and what
    // it opens late is closed before it counts as ended.
    void openedOnItsOwnThread_data()
    {
        QTest::addColumn<bool>("stuck");
        QTest::addColumn<int>("openErr");
        QTest::newRow("in time") << false << 0;
        QTest::newRow("refused: EACCES") << false << EACCES;
        QTest::newRow("stuck, opens late") << true << 0;
        QTest::newRow("stuck, fails late") << true << EIO;
    }
    void openedOnItsOwnThread()
    {
        QFETCH(bool, stuck);
        QFETCH(int, openErr);
        auto driver = std::make_shared<StuckV4l2Device::Control>(); // the node's open
        auto device = std::make_shared<StuckV4l2Device::Control>(); // the device it gives
        auto ended = std::make_shared<std::atomic<bool>>(false);
        if (stuck) driver->hold();
        int err = 0;
        auto guard = V4l2HangGuard::open(
            [driver, device, openErr](int* e) -> std::unique_ptr<platform::V4l2Device> {
                driver->wait();
                if (openErr) {
                    *e = openErr;
                    return nullptr;
                }
                return std::make_unique<StuckV4l2Device>(device);
            },
            &err, stuck ? 0ms : 10s, [ended] { *ended = true; });
        if (stuck) {
            QVERIFY(!guard);
            QCOMPARE(err, ETIMEDOUT);
            driver->release();
            for (int i = 0; i < 10000000 && !*ended; ++i)
                std::this_thread::yield();
            QVERIFY(*ended);
            QCOMPARE(device->destroyed.load(), openErr == 0);
            return;
        }
        if (openErr) {
            QVERIFY(!guard);
            QCOMPARE(err, openErr);
            return;
        }
        QVERIFY(guard);
        QCOMPARE(guard->path(), QStringLiteral("/dev/radio9"));
        v4l2_tuner t{};
        QCOMPARE(guard->ioctl(VIDIOC_G_TUNER, &t), 0);
        QCOMPARE(int(t.index & 0xFF), int(VIDIOC_G_TUNER & 0xFF));
        QCOMPARE(device->calls.load(), 1);
        QVERIFY(!device->destroyed);
    }

    // Closed while its driver hangs: the handle goes at once, the device when the call returns.
    void closedWhileStuck()
    {
        auto control = std::make_shared<StuckV4l2Device::Control>();
        control->hold();
        {
            V4l2HangGuard guard(std::make_unique<StuckV4l2Device>(control), 0ms);
            v4l2_tuner t{};
            QCOMPARE(guard.ioctl(VIDIOC_G_TUNER, &t), ETIMEDOUT);
        }
        QVERIFY(!control->destroyed);
        control->release();
        for (int i = 0; i < 10000000 && !control->destroyed; ++i)
            std::this_thread::yield();
        QVERIFY(control->destroyed);
    }
};

QTEST_GUILESS_MAIN(TestV4l2HangGuard)
#include "tst_v4l2hangguard.moc"
