// TSoundedTuner on a scripted V4L2 radio and a scripted sound loop: the sound plays exactly
// while the radio does, the volume steps go to the loop where the radio has no control of its
// own, and the description names where the sound goes.
#include "fakes/FakeClock.h"
#include "fakes/SoundLoopScript.h"
#include "fakes/V4l2NodesScript.h"
#include "tuner/SoundedTuner.h"
#include "tuner/V4l2Tuner.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cmath>

using platform::SoundLoopScript;
using platform::V4l2RadioProfile;

namespace
{

const QString kNode = QStringLiteral("/dev/radio0");

V4l2RadioProfile profile(bool volume, std::vector<V4l2RadioProfile::Station> stations = {})
{
    V4l2RadioProfile p;
    if (volume) p.volume = V4l2RadioProfile::Control{0, 15, 1, 8};
    p.stations = std::move(stations);
    return p;
}

// A stick on scripted nodes, decorated with a scripted loop.
struct Rig {
    explicit Rig(bool volume, std::vector<V4l2RadioProfile::Station> stations = {})
    {
        radio = nodes.add(kNode, profile(volume, std::move(stations)));
        auto opened =
            TV4l2Tuner::open(nodes, clock, QString(), [](std::function<void()> job) { job(); });
        tuner = opened.tuner.get();
        auto script =
            std::make_unique<SoundLoopScript>(QStringLiteral("hw:1,0"), QStringLiteral("default"));
        loop = script.get();
        if (opened.tuner)
            sounded = std::make_unique<TSoundedTuner>(std::move(opened.tuner), std::move(script));
    }
    void fireReopen() const
    {
        QVERIFY(QMetaObject::invokeMethod(tuner->findChild<QTimer*>(), "timeout",
                                          Qt::DirectConnection));
    }

    platform::FakeClock clock;
    platform::V4l2NodesScript nodes;
    std::shared_ptr<platform::V4l2ScriptedRadio> radio;
    TV4l2Tuner* tuner = nullptr;     // owned by sounded
    SoundLoopScript* loop = nullptr; // owned by sounded
    std::unique_ptr<TSoundedTuner> sounded;
};

enum class Act { Unmute, Mute, PowerOn, PowerOff, Tune, Unplug, PlugIn };
struct Step {
    Act act;
    bool playing; // the loop runs after it
};

} // namespace

class TestSoundedTuner : public QObject
{
    Q_OBJECT
private slots:
    void soundFollowsTheRadio_data()
    {
        QTest::addColumn<std::vector<Step>>("steps");
        QTest::newRow("unmute plays, mute stops")
            << std::vector<Step>{{Act::Unmute, true}, {Act::Mute, false}, {Act::Unmute, true}};
        QTest::newRow("power on plays, off stops")
            << std::vector<Step>{{Act::PowerOn, true}, {Act::PowerOff, false}};
        QTest::newRow("tuning a muted radio plays it")
            << std::vector<Step>{{Act::Tune, true}, {Act::Tune, true}, {Act::Mute, false}};
        QTest::newRow("pulled out stops, back plays")
            << std::vector<Step>{{Act::Unmute, true}, {Act::Unplug, false}, {Act::PlugIn, true}};
        QTest::newRow("pulled out while muted, back silent")
            << std::vector<Step>{{Act::Unplug, false}, {Act::PlugIn, false}, {Act::Unmute, true}};
    }
    void soundFollowsTheRadio()
    {
        QFETCH(std::vector<Step>, steps);
        Rig rig(false);
        QVERIFY(rig.sounded);
        // A stick powers on muted: nothing plays yet.
        QVERIFY(!rig.loop->running());
        QSignalSpy lost(rig.sounded.get(), &TTunerDevice::Lost);
        QSignalSpy returned(rig.sounded.get(), &TTunerDevice::Returned);
        for (const Step& s : steps) {
            switch (s.act) {
            case Act::Unmute:
                rig.sounded->SetMuted(false);
                break;
            case Act::Mute:
                rig.sounded->SetMuted(true);
                break;
            case Act::PowerOn:
                rig.sounded->SetOn(true);
                break;
            case Act::PowerOff:
                rig.sounded->SetOn(false);
                break;
            case Act::Tune:
                rig.sounded->TuneAndSense(95.0);
                break;
            case Act::Unplug:
                rig.nodes.unplug(kNode);
                rig.fireReopen();
                QCOMPARE(lost.count(), 1);
                break;
            case Act::PlugIn:
                rig.nodes.plugIn(kNode, rig.radio);
                rig.fireReopen();
                QCOMPARE(returned.count(), 1);
                QVERIFY(returned.front().front().toString().contains(QStringLiteral("sound from")));
                break;
            }
            QCOMPARE(rig.loop->running(), s.playing);
            QCOMPARE(rig.sounded->On(), rig.tuner->On());
        }
        // Each change was told once: no start or stop repeated.
        const auto& changes = rig.loop->changes();
        for (size_t i = 1; i < changes.size(); ++i)
            QVERIFY(changes[i] != changes[i - 1]);
    }

    // Without a volume control of the radio's own the buttons step the loop's gain, from
    // silence to the sound as captured; with one, they step the radio's and leave the loop.
    void volume_data()
    {
        QTest::addColumn<bool>("radioHasVolume");
        QTest::addColumn<int>("clicks"); // up when positive
        QTest::addColumn<int>("loopStep");
        QTest::addColumn<int>("radioVolume");
        QTest::newRow("loop: one down") << false << -1 << 15 << 0;
        QTest::newRow("loop: eight down") << false << -8 << 8 << 0;
        QTest::newRow("loop: down past silence") << false << -20 << 0 << 0;
        QTest::newRow("loop: up past the top") << false << 3 << 16 << 0;
        QTest::newRow("radio: one up") << true << 1 << 16 << 9;
        QTest::newRow("radio: two down") << true << -2 << 16 << 6;
    }
    void volume()
    {
        QFETCH(bool, radioHasVolume);
        QFETCH(int, clicks);
        QFETCH(int, loopStep);
        QFETCH(int, radioVolume);
        Rig rig(radioHasVolume);
        QCOMPARE(rig.tuner->hasVolumeControl(), radioHasVolume);
        QCOMPARE(rig.loop->gain(), 1.0f);
        rig.sounded->SetMuted(false);
        for (int i = 0; i < std::abs(clicks); ++i)
            clicks > 0 ? rig.sounded->VolumeUp() : rig.sounded->VolumeDown();
        QCOMPARE(rig.sounded->volumeStep(), loopStep);
        const double db = loopStep == 0 ? -1e9 : -3.0 * (16 - loopStep);
        const double expected = loopStep == 0 ? 0.0 : std::pow(10.0, db / 20.0);
        QVERIFY2(std::abs(rig.loop->gain() - expected) < 1e-4,
                 qPrintable(QString::number(rig.loop->gain())));
        if (radioHasVolume) QCOMPARE(rig.radio->volume(), radioVolume);
    }

    // The radio's meter reaches the band fill through the sound.
    void signalStrengthIsTheRadios()
    {
        // 101.1 MHz in 62.5 Hz units.
        Rig rig(true, {{1617600, 0x7000, true}});
        QVERIFY(rig.sounded);
        rig.sounded->TuneAndSense(101.1);
        QCOMPARE(rig.sounded->SignalStrength(), 0x7000);
        rig.sounded->TuneAndSense(99.0);
        QCOMPARE(rig.sounded->SignalStrength(), 0);
    }

    void descriptionNamesTheSound()
    {
        Rig rig(false);
        const QString d = rig.sounded->Capabilities().description;
        QCOMPARE(d, rig.tuner->Capabilities().description +
                        QStringLiteral("; sound from hw:1,0 to default (ALSA directly)"));
    }
};

QTEST_GUILESS_MAIN(TestSoundedTuner)
#include "tst_soundedtuner.moc"
