// TV4l2Tuner against drivers that lie or break: ranges that hold no FM station, readings far from
// where the device was sent, signals outside their scale, failures of every call, a driver that
// hangs in its open. Nothing may crash or wait on the device, the panel keeps a sensible
// frequency, and each kind of fault is said once.
#include "StderrCapture.h"
#include "fakes/FakeClock.h"
#include "fakes/StuckV4l2Nodes.h"
#include "fakes/V4l2NodesScript.h"
#include "platform/v4l2/V4l2GuardedNodes.h"
#include "tuner/V4l2Tuner.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <thread>

using platform::StuckV4l2Nodes;
using platform::V4l2GuardedNodes;
using platform::V4l2RadioProfile;
using platform::V4l2ScriptedRadio;
using Profile = V4l2RadioProfile;
using namespace std::chrono_literals;

namespace
{

quint32 low(double mhz)
{
    return quint32(std::llround(mhz * 16000.0));
}

Profile plain()
{
    Profile p;
    p.stations = {{low(95.8), 0xC000, true}};
    p.stationHalfWidth = low(0.05);
    return p;
}

void runInline(std::function<void()> job)
{
    job();
}

struct Rig {
    explicit Rig(const Profile& profile)
    {
        radio = nodes.add(QStringLiteral("/dev/radio0"), profile);
        auto opened = TV4l2Tuner::open(nodes, clock, QString(), runInline);
        why = opened.why;
        tuner = std::move(opened.tuner);
    }
    platform::FakeClock clock;
    platform::V4l2NodesScript nodes;
    std::shared_ptr<V4l2ScriptedRadio> radio;
    QString why;
    std::unique_ptr<TV4l2Tuner> tuner;
};

int lines(const QString& text)
{
    return int(text.count(QLatin1Char('\n')));
}

const QString kNode = QStringLiteral("/dev/radio0");

// A /dev whose opens hang while the control holds them, opened as the machine's are: each open
// on a thread of its own, waited for only so long.
struct StuckOpenRig {
    StuckOpenRig() { radio = script.add(kNode, plain()); }
    // Spins (yielding, never sleeping) until count opens have reached the driver.
    bool reached(int count) const
    {
        for (int i = 0; i < 10000000 && control->entered < count; ++i)
            std::this_thread::yield();
        return control->entered == count;
    }
    // Spins (yielding, never sleeping) until the open stuck in the driver has returned.
    bool openEnded() const
    {
        for (int i = 0; i < 10000000 && nodes.opening(kNode); ++i)
            std::this_thread::yield();
        return !nodes.opening(kNode);
    }
    platform::FakeClock clock;
    platform::V4l2NodesScript script;
    std::shared_ptr<V4l2ScriptedRadio> radio;
    std::shared_ptr<StuckV4l2Nodes::Control> control = std::make_shared<StuckV4l2Nodes::Control>();
    StuckV4l2Nodes stuck{script, control};
    V4l2GuardedNodes nodes{stuck, 10s};
};

// The reopen timer's tick; the fake clock never lets it run by itself.
void fire(TV4l2Tuner& tuner)
{
    QVERIFY(QMetaObject::invokeMethod(tuner.findChild<QTimer*>(), "timeout", Qt::DirectConnection));
}

} // namespace

class TestV4l2Hostile : public QObject
{
    Q_OBJECT
private slots:
    // A range the panel's band cannot be tuned in is no FM radio for it: refused at once with
    // the range named, before anything is sent to the device.
    void rangesWithoutTheBand_data()
    {
        QTest::addColumn<quint32>("caps");
        QTest::addColumn<quint32>("rangeLow");
        QTest::addColumn<quint32>("rangeHigh");
        QTest::addColumn<bool>("usable");
        const quint32 lo = V4L2_TUNER_CAP_LOW;
        QTest::newRow("empty: 0 to 0") << lo << 0u << 0u << false;
        QTest::newRow("upside down") << lo << low(108.0) << low(87.5) << false;
        QTest::newRow("below the band: OIRT alone") << lo << low(65.8) << low(74.0) << false;
        QTest::newRow("above it") << lo << low(120.0) << low(130.0) << false;
        QTest::newRow("the whole 32-bit scale") << lo << 0u << 0xFFFFFFFFu << true;
        QTest::newRow("Japan's band reaches into it") << lo << low(76.0) << low(95.0) << true;
        // Neither unit flag: V4L2's 62.5 kHz units.
        QTest::newRow("coarse units") << 0u << 1400u << 1728u << true;
    }
    void rangesWithoutTheBand()
    {
        QFETCH(quint32, caps);
        QFETCH(quint32, rangeLow);
        QFETCH(quint32, rangeHigh);
        QFETCH(bool, usable);
        Profile p = plain();
        p.tunerCaps = caps;
        p.rangeLow = rangeLow;
        p.rangeHigh = rangeHigh;
        p.powerOn = std::min(rangeLow, rangeHigh);
        Rig rig(p);
        QCOMPARE(bool(rig.tuner), usable);
        QCOMPARE(rig.radio->calls(VIDIOC_S_FREQUENCY), 0);
        if (!usable) {
            QVERIFY2(rig.why.contains(QLatin1String("no FM range")), qPrintable(rig.why));
            return;
        }
        // Whatever the device claims, the tuner stays inside what it said and the panel's band.
        rig.tuner->TuneAndSense(95.8);
        QCOMPARE(rig.radio->tunings().size(), size_t(1));
        const TTunerDevice::TCapabilities c = rig.tuner->Capabilities();
        QVERIFY(c.lowMHz <= 95.8 && c.highMHz >= 95.0);
    }

    // A device that says it went somewhere else entirely: its readings are not shown, the
    // frequency it was sent is, and that is said once.
    void readBackFarFromTheTuning_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("zero") << 0;
        QTest::newRow("top of the scale") << 1;
        QTest::newRow("another station, 10 MHz off") << 2;
    }
    void readBackFarFromTheTuning()
    {
        QFETCH(int, kind);
        Profile p = plain();
        p.readBack = [kind](quint32 at) {
            return kind == 0 ? 0u : kind == 1 ? 0xFFFFFFFFu : at + low(10.0);
        };
        StderrCapture err;
        Rig rig(p);
        QVERIFY2(rig.tuner, qPrintable(rig.why));
        rig.tuner->TuneAndSense(95.8);
        QCOMPARE(rig.tuner->shownFrequency(), 95.8);
        rig.tuner->TuneAndSense(101.1);
        QCOMPARE(rig.tuner->shownFrequency(), 101.1);
        const QString text = err.text();
        QCOMPARE(lines(text), 1);
        QVERIFY2(text.contains(QLatin1String("reads back")), qPrintable(text));
    }

    // A signal outside 0..65535 decides by the same threshold; it neither crashes nor lights
    // the lamp for a value below zero.
    void signalOutsideItsScale_data()
    {
        QTest::addColumn<qint32>("signal");
        QTest::addColumn<bool>("sensed");
        QTest::newRow("above 65535") << qint32(0x7FFFFFFF) << true;
        QTest::newRow("65536") << qint32(0x10000) << true;
        QTest::newRow("negative") << qint32(-1) << false;
        QTest::newRow("most negative") << qint32(INT32_MIN) << false;
    }
    void signalOutsideItsScale()
    {
        QFETCH(qint32, signal);
        QFETCH(bool, sensed);
        Profile p = plain();
        p.rawSignal = signal;
        Rig rig(p);
        QVERIFY(rig.tuner);
        rig.tuner->TuneAndSense(95.8);
        QCOMPARE(rig.tuner->Sensed(), sensed);
        QVERIFY(!rig.tuner->Stereo() || sensed);
    }

    // Every call failing in turn, with two kinds of error: the failing device is said once (not
    // a line per call), nothing is taken for lost, and it works again when the faults stop.
    void everyCallFailing()
    {
        Profile p = plain();
        p.volume = Profile::Control{0, 15, 1, 8};
        Rig rig(p);
        QVERIFY(rig.tuner);
        QSignalSpy lost(rig.tuner.get(), &TTunerDevice::Lost);
        StderrCapture err;
        for (const int e : {EIO, EINVAL, EIO, EINVAL}) {
            for (const unsigned long call : {VIDIOC_S_FREQUENCY, VIDIOC_G_FREQUENCY, VIDIOC_G_TUNER,
                                             VIDIOC_G_CTRL, VIDIOC_S_CTRL}) {
                rig.radio->failNext(call, e);
                rig.tuner->TuneAndSense(95.8);
                rig.tuner->VolumeUp();
                rig.tuner->SetMuted(true);
                rig.tuner->SetMuted(false);
            }
        }
        const QString text = err.text();
        QCOMPARE(lines(text), 1);
        QVERIFY2(text.contains(QLatin1String("failed (Input/output error)")), qPrintable(text));
        QCOMPARE(lost.count(), 0);
        rig.radio->forget();
        QVERIFY(rig.tuner->TuneAndSense(95.8));
        QCOMPARE(rig.tuner->shownFrequency(), 95.8);
        QVERIFY(rig.tuner->Sensed());
    }

    // A driver stuck in a call: its guarded handle answers ETIMEDOUT (platform's V4l2HangGuard)
    // to every call until the driver returns. The tuner says so once, apart from failures, keeps
    // what the user asked for and works on when the device answers again.
    void stuckDriver()
    {
        Profile p = plain();
        p.volume = Profile::Control{0, 15, 1, 8};
        Rig rig(p);
        QVERIFY(rig.tuner);
        QSignalSpy lost(rig.tuner.get(), &TTunerDevice::Lost);
        StderrCapture err;
        for (const unsigned long call :
             {VIDIOC_S_FREQUENCY, VIDIOC_G_FREQUENCY, VIDIOC_G_TUNER, VIDIOC_G_CTRL, VIDIOC_S_CTRL})
            rig.radio->failNext(call, ETIMEDOUT, 3);
        for (int i = 0; i < 3; ++i) {
            rig.tuner->TuneAndSense(95.8);
            rig.tuner->VolumeUp();
            rig.tuner->SetMuted(i % 2 == 0);
        }
        QCOMPARE(rig.tuner->frequency(), 95.8);
        QCOMPARE(lost.count(), 0);
        QCOMPARE(err.text(), QStringLiteral("WAVEDECK: the radio /dev/radio0 does not answer "
                                            "(tuning waits); WAVEDECK goes on without it until "
                                            "it does\n"));
        // A failure is another kind of fault, and said as well.
        StderrCapture failure;
        rig.radio->failNext(VIDIOC_G_TUNER, EIO);
        rig.tuner->TuneAndSense(95.8);
        QCOMPARE(lines(failure.text()), 1);
        QVERIFY(rig.tuner->TuneAndSense(95.8));
        QVERIFY(rig.tuner->Sensed());
    }

    // A driver stuck in its open (a stick stuck in a reset) at the start: the start gives up on
    // it after the patience, while the open is still stuck, and names it; the tries after it
    // neither wait nor reach the driver; once the open has returned the radio opens as usual.
    void stuckInOpenAtTheStart()
    {
        StuckOpenRig rig;
        rig.control->hold();
        rig.nodes.setPatience(0ms);
        for (int i = 0; i < 3; ++i) {
            const TV4l2Tuner::TOpened opened =
                TV4l2Tuner::open(rig.nodes, rig.clock, QString(), runInline);
            QVERIFY(!opened.tuner);
            QVERIFY(opened.anyNode);
            QCOMPARE(opened.why, QStringLiteral("/dev/radio0 does not answer (opening waits)"));
            QCOMPARE(opened.fix, QStringLiteral("Unplug the radio and plug it in again."));
        }
        // Back while the driver still holds the open: the caller never waited on it.
        QVERIFY(rig.nodes.opening(kNode));
        QVERIFY(rig.reached(1));
        rig.control->release();
        QVERIFY(rig.openEnded());
        // What the late open opened was closed again; the next open is a new one.
        QCOMPARE(rig.script.opens(kNode), 1);
        rig.nodes.setPatience(10s);
        TV4l2Tuner::TOpened opened = TV4l2Tuner::open(rig.nodes, rig.clock, QString(), runInline);
        QVERIFY2(opened.tuner, qPrintable(opened.why));
        QCOMPARE(rig.control->entered.load(), 2);
        QVERIFY(opened.tuner->TuneAndSense(95.8));
        QCOMPARE(opened.tuner->shownFrequency(), 95.8);
    }

    // Pulled out and plugged in again stuck in a reset: the first look for it costs the
    // patience, the user is told once, in the words of a hung call, the looks after it neither
    // wait nor reach the driver, and the radio is driven again, where it was, once its open
    // has returned.
    void stuckInOpenOnItsReturn()
    {
        StuckOpenRig rig;
        TV4l2Tuner::TOpened opened = TV4l2Tuner::open(rig.nodes, rig.clock, QString(), runInline);
        QVERIFY2(opened.tuner, qPrintable(opened.why));
        TV4l2Tuner& tuner = *opened.tuner;
        QVERIFY(tuner.TuneAndSense(95.8));
        QSignalSpy lost(&tuner, &TTunerDevice::Lost);
        QSignalSpy returned(&tuner, &TTunerDevice::Returned);
        rig.script.unplug(kNode);
        tuner.TuneAndSense(101.1);
        QCOMPARE(lost.count(), 1);

        rig.control->hold();
        rig.script.plugIn(kNode, rig.radio);
        rig.nodes.setPatience(0ms);
        StderrCapture err;
        for (int i = 0; i < 4; ++i)
            fire(tuner);
        QCOMPARE(err.text(), QStringLiteral("WAVEDECK: the radio /dev/radio0 does not answer "
                                            "(opening waits); WAVEDECK goes on without it until "
                                            "it does\n"));
        QVERIFY(rig.reached(2));
        QCOMPARE(returned.count(), 0);
        QVERIFY(!tuner.On());

        rig.control->release();
        QVERIFY(rig.openEnded());
        rig.nodes.setPatience(10s);
        fire(tuner);
        QCOMPARE(returned.count(), 1);
        QCOMPARE(lost.count(), 1);
        QVERIFY(tuner.On());
        QCOMPARE(tuner.frequency(), 101.1);
        QCOMPARE(rig.radio->tunings().back(), low(101.1));
    }

    // The device gone in the middle of a seek: the seek ends, the loss is said once, and the
    // tuner waits for the device's return.
    void goneDuringSeek()
    {
        Profile p = plain();
        p.deviceCaps |= V4L2_CAP_HW_FREQ_SEEK;
        Rig rig(p);
        QVERIFY(rig.tuner);
        QSignalSpy lost(rig.tuner.get(), &TTunerDevice::Lost);
        QSignalSpy ended(rig.tuner.get(), &TTunerDevice::SeekEnded);
        rig.radio->failNext(VIDIOC_S_HW_FREQ_SEEK, ENODEV);
        StderrCapture err;
        QVERIFY(rig.tuner->StartSeek(true));
        QCoreApplication::processEvents();
        QCOMPARE(lost.count(), 1);
        QCOMPARE(ended.count(), 1);
        QVERIFY(!rig.tuner->Seeking());
        QCOMPARE(lines(err.text()), 1);
        QVERIFY(!rig.tuner->TuneAndSense(101.1));
        QCOMPARE(lines(err.text()), 1);
    }
};

QTEST_GUILESS_MAIN(TestV4l2Hostile)
#include "tst_v4l2hostile.moc"
