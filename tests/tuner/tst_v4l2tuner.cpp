// TV4l2Tuner against scripted V4L2 radios: one table of device profiles, each row run through
// tuning, clamping, volume, mute, stereo and station sense, seeking, and the ways a device fails.
#include "StderrCapture.h"
#include "fakes/FakeClock.h"
#include "fakes/V4l2NodesScript.h"
#include "tuner/V4l2Tuner.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cmath>

using platform::V4l2RadioProfile;
using platform::V4l2ScriptedRadio;
using TSeekEnd = TTunerDevice::TSeekEnd;
using Profile = V4l2RadioProfile;

namespace
{

// MHz in the three units drivers use.
quint32 low(double mhz)
{
    return quint32(std::llround(mhz * 16000.0));
}
quint32 high(double mhz)
{
    return quint32(std::llround(mhz * 16.0));
}
quint32 oneHz(double mhz)
{
    return quint32(std::llround(mhz * 1e6));
}

struct Tuning {
    double ask;
    quint32 word; // what S_FREQUENCY must carry
    double shown; // where the driver went, read back
    bool stereo;  // the lamp after it
    bool sensed;
};

struct Row {
    const char* name;
    Profile profile;
    QString path;      // where it is plugged in
    QString returnsAt; // where it comes back after being pulled out
    QString group;     // who owns the node
    std::vector<Tuning> tunings;
    double lowMHz, highMHz; // the FM range the tuner keeps to
    double belowMHz, aboveMHz;
    quint32 lowWord, highWord;
    std::optional<int> firstUp, firstDown; // the volume after one click from power-on
    bool seeks;
    double seekFrom;
    bool seekUp;
    TSeekEnd seekEnd;
    double afterSeek; // frequency() once the seek ended
};

Profile::Station station(quint32 at, int signal, bool stereo)
{
    return Profile::Station{at, signal, stereo};
}

// si470x: 62.5 Hz units, three FM bands, a 50 kHz grid it truncates to, a real RSSI, honest
// stereo with SUB_RDS always set, volume 0-15, mute, hardware seek that wraps.
Row usbStick()
{
    Profile p;
    p.driver = "radio-si470x";
    p.card = "Silicon Labs Si470x FM Radio Receiver";
    p.busInfo = "usb-0000:00:14.0-2";
    p.deviceCaps = V4L2_CAP_TUNER | V4L2_CAP_RADIO | V4L2_CAP_HW_FREQ_SEEK | V4L2_CAP_RDS_CAPTURE |
                   V4L2_CAP_READWRITE;
    p.tunerCaps = V4L2_TUNER_CAP_LOW | V4L2_TUNER_CAP_STEREO | V4L2_TUNER_CAP_RDS |
                  V4L2_TUNER_CAP_RDS_BLOCK_IO | V4L2_TUNER_CAP_HWSEEK_BOUNDED |
                  V4L2_TUNER_CAP_HWSEEK_WRAP | V4L2_TUNER_CAP_FREQ_BANDS;
    p.rangeLow = low(76.0);
    p.rangeHigh = low(108.0);
    p.bands = {{low(87.5), low(108.0)}, {low(76.0), low(108.0)}, {low(76.0), low(90.0)}};
    p.grid = low(0.05);
    p.rounding = Profile::Rounding::Down;
    p.powerOn = low(87.5);
    p.stations = {station(low(89.1), 0xC000, true), station(low(94.7), 0x9000, false),
                  station(low(99.5), 0x2000, true), station(low(101.1), 0xE000, true)};
    p.rdsAlways = true;
    p.volume = Profile::Control{0, 15, 1, 8};
    p.mutedAtPowerOn = true;
    return Row{"usb stick (si470x): 62.5 Hz, grid, seek, volume 0-15, honest stereo",
               p,
               "/dev/radio0",
               "/dev/radio1",
               "video",
               {
                   {101.1, 1617600, 101.1, true, true},
                   // 94.73 MHz is 1515680; the driver truncates to its 50 kHz grid.
                   {94.73, 1515680, 94.7, false, true},
                   // A pilot on a signal too weak to be a station lights no lamp.
                   {99.5, 1592000, 99.5, false, false},
                   {88.0, 1408000, 88.0, false, false},
               },
               76.0,
               108.0,
               70.0,
               110.0,
               low(76.0),
               low(108.0),
               9,
               7,
               true,
               89.1,
               true,
               TSeekEnd::Found,
               94.7};
}

// The kernel's ISA card framework: 87-108 MHz clamped, starts at 87.0, signal 0 or 65535,
// rxsubchans MONO|STEREO (cannot tell), mute only, no seek, no bands.
Row isaCard()
{
    Profile p;
    p.driver = "radio-aimslab";
    p.card = "RadioTrack";
    p.busInfo = "ISA:radio-aimslab";
    p.deviceCaps = V4L2_CAP_TUNER | V4L2_CAP_RADIO;
    p.tunerCaps = V4L2_TUNER_CAP_LOW | V4L2_TUNER_CAP_STEREO;
    p.rangeLow = low(87.0);
    p.rangeHigh = low(108.0);
    p.powerOn = low(87.0);
    p.stations = {station(low(95.0), 0xFFFF, true), station(low(101.1), 0xFFFF, false)};
    p.subchannels = Profile::Subchannels::CannotTell;
    p.mutedAtPowerOn = false;
    return Row{"ISA card framework: on/off signal, cannot tell stereo, mute only, no seek",
               p,
               "/dev/radio0",
               "/dev/radio0",
               "audio",
               {
                   // Whether a station is stereo the card cannot tell: the lamp follows the
                   // station sense, as the port card's status byte lights it.
                   {95.0, 1520000, 95.0, true, true},
                   {101.1, 1617600, 101.1, true, true},
                   {99.0, 1584000, 99.0, false, false},
               },
               87.0,
               108.0,
               80.0,
               110.0,
               low(87.0),
               low(108.0),
               std::nullopt,
               std::nullopt,
               false,
               95.0,
               true,
               TSeekEnd::Failed,
               95.0};
}

// A tuner without CAP_LOW: 62.5 kHz units. No volume, no mute; a seek that finds nothing.
Row coarseUnits()
{
    Profile p;
    p.card = "Coarse FM";
    p.busInfo = "PCI:0000:03:00.0";
    p.deviceCaps = V4L2_CAP_TUNER | V4L2_CAP_RADIO | V4L2_CAP_HW_FREQ_SEEK;
    p.tunerCaps = V4L2_TUNER_CAP_STEREO | V4L2_TUNER_CAP_HWSEEK_WRAP;
    p.rangeLow = high(87.5);
    p.rangeHigh = high(108.0);
    p.powerOn = high(87.5);
    p.stations = {station(high(96.5), 0xFFFF, true), station(high(102.0), 0x8000, false)};
    p.hasMute = false;
    p.seek = Profile::Seek::NoData;
    return Row{"62.5 kHz units: no volume, no mute, seek finds nothing",
               p,
               "/dev/radio3",
               "/dev/radio3",
               "video",
               {
                   // 101.1 x 16 = 1617.6: the nearest unit is 101.125 MHz.
                   {101.1, 1618, 101.125, false, false},
                   {96.5, 1544, 96.5, true, true},
                   {102.0, 1632, 102.0, false, true},
                   {88.03, 1408, 88.0, false, false},
               },
               87.5,
               108.0,
               80.0,
               120.0,
               high(87.5),
               high(108.0),
               std::nullopt,
               std::nullopt,
               true,
               96.5,
               true,
               TSeekEnd::NoStation,
               96.5};
}

// vivid: FM 64-108 MHz beside an AM and a short-wave band, full signal on each whole MHz
// falling to nothing 50 kHz off, STEREO from half the signal up, a seek that returns at once
// without moving.
Row vividLike()
{
    Profile p;
    p.driver = "vivid";
    p.card = "vivid";
    p.busInfo = "platform:vivid-000";
    p.deviceCaps = V4L2_CAP_TUNER | V4L2_CAP_RADIO | V4L2_CAP_HW_FREQ_SEEK | V4L2_CAP_RDS_CAPTURE |
                   V4L2_CAP_READWRITE;
    p.tunerCaps = V4L2_TUNER_CAP_LOW | V4L2_TUNER_CAP_STEREO | V4L2_TUNER_CAP_RDS |
                  V4L2_TUNER_CAP_FREQ_BANDS | V4L2_TUNER_CAP_HWSEEK_BOUNDED |
                  V4L2_TUNER_CAP_HWSEEK_WRAP;
    p.bands = {{low(64.0), low(108.0), V4L2_BAND_MODULATION_FM},
               {low(0.52), low(1.71), V4L2_BAND_MODULATION_AM},
               {low(2.3), low(26.1), V4L2_BAND_MODULATION_AM}};
    p.rangeLow = low(0.52);
    p.rangeHigh = low(108.0);
    p.powerOn = low(95.0);
    p.signal = [](quint32 u) {
        const quint32 mhz = low(1.0);
        const quint32 off = std::min(u % mhz, mhz - u % mhz);
        return off >= low(0.05) ? 0 : int(65535 - qint64(off) * 65535 / low(0.05));
    };
    p.subchannels = Profile::Subchannels::BySignal;
    p.volume = Profile::Control{0, 255, 16, 200};
    p.seek = Profile::Seek::DoesNotMove;
    return Row{"vivid: AM bands beside FM, signal by distance, seek does not move",
               p,
               "/dev/radio0",
               "/dev/radio2",
               "video",
               {
                   {96.0, 1536000, 96.0, true, true},
                   // 30 kHz off: a signal of 40 %, a station but mono.
                   {96.03, 1536480, 96.03, false, true},
                   {96.05, 1536800, 96.05, false, false},
               },
               64.0,
               108.0,
               // Below FM lie the AM bands, which the tuner is not to tune.
               1.0,
               110.0,
               low(64.0),
               low(108.0),
               216,
               184,
               true,
               96.0,
               true,
               TSeekEnd::DidNotMove,
               96.0};
}

// No hardware seek; a volume whose range does not end on a step.
Row withoutSeek()
{
    Profile p;
    p.card = "Plain FM";
    p.busInfo = "usb-0000:00:1d.0-1";
    p.tunerCaps = V4L2_TUNER_CAP_LOW | V4L2_TUNER_CAP_STEREO;
    p.stations = {station(low(90.4), 0xFFFF, true), station(low(104.3), 0x6000, false)};
    p.volume = Profile::Control{3, 100, 5, 98};
    return Row{"no seek: volume 3-100 in steps of 5",
               p,
               "/dev/radio1",
               "/dev/radio0",
               "video",
               {
                   {90.4, 1446400, 90.4, true, true},
                   {104.3, 1668800, 104.3, false, true},
                   {107.9, 1726400, 107.9, false, false},
               },
               87.5,
               108.0,
               87.4,
               108.1,
               low(87.5),
               low(108.0),
               100,
               90,
               false,
               90.4,
               false,
               TSeekEnd::Failed,
               90.4};
}

// 1 Hz units (CAP_1HZ) and a 100 kHz grid it rounds to; a seek down that wraps.
Row gridded()
{
    Profile p;
    p.card = "Grid FM";
    p.busInfo = "usb-0000:00:14.0-4";
    p.deviceCaps = V4L2_CAP_TUNER | V4L2_CAP_RADIO | V4L2_CAP_HW_FREQ_SEEK;
    p.tunerCaps = V4L2_TUNER_CAP_1HZ | V4L2_TUNER_CAP_STEREO | V4L2_TUNER_CAP_HWSEEK_WRAP |
                  V4L2_TUNER_CAP_HWSEEK_BOUNDED;
    p.rangeLow = oneHz(87.5);
    p.rangeHigh = oneHz(108.0);
    p.powerOn = oneHz(87.5);
    p.grid = oneHz(0.1);
    p.stations = {station(oneHz(90.0), 0xA000, true), station(oneHz(104.3), 0xFFFF, true)};
    p.stationHalfWidth = oneHz(0.04);
    p.volume = Profile::Control{0, 255, 16, 250};
    return Row{"1 Hz units on a 100 kHz grid: seek down wraps",
               p,
               "/dev/radio0",
               "/dev/radio0",
               "video",
               {
                   {101.07, 101070000, 101.1, false, false},
                   {89.96, 89960000, 90.0, true, true},
                   // Half way goes up.
                   {104.25, 104250000, 104.3, true, true},
               },
               87.5,
               108.0,
               87.0,
               109.0,
               oneHz(87.5),
               oneHz(108.0),
               255,
               223,
               true,
               90.0,
               false,
               TSeekEnd::Found,
               104.3};
}

const std::vector<Row>& rows()
{
    static const std::vector<Row> all = {usbStick(),  isaCard(),     coarseUnits(),
                                         vividLike(), withoutSeek(), gridded()};
    return all;
}

void addRows()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(rows().size()); ++i)
        QTest::newRow(rows()[size_t(i)].name) << i;
}

void runInline(std::function<void()> job)
{
    job();
}

// The row's radio plugged in and opened, on a clock that never sleeps.
struct Rig {
    explicit Rig(const Row& row, TV4l2Tuner::Background background = runInline) : row(row)
    {
        radio = nodes.add(row.path, row.profile);
        nodes.setGroup(row.path, row.group);
        auto opened = TV4l2Tuner::open(nodes, clock, QString(), std::move(background));
        why = opened.why;
        tuner = std::move(opened.tuner);
    }
    QTimer* reopenTimer() const { return tuner->findChild<QTimer*>(); }
    int mutesSent(int value) const
    {
        int n = 0;
        for (const auto& w : radio->controlWrites())
            n += w.id == V4L2_CID_AUDIO_MUTE && w.value == value;
        return n;
    }

    const Row& row;
    platform::FakeClock clock;
    platform::V4l2NodesScript nodes;
    std::shared_ptr<V4l2ScriptedRadio> radio;
    QString why;
    std::unique_ptr<TV4l2Tuner> tuner;
};

// The reopen timer's tick; the fake clock never lets it run by itself.
void fire(QTimer* timer)
{
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
}

int lines(const QString& text)
{
    return int(text.count(QLatin1Char('\n')));
}

} // namespace

class TestV4l2Tuner : public QObject
{
    Q_OBJECT
private slots:
    void tuningWordsAndReadBack_data() { addRows(); }
    void tuningWordsAndReadBack()
    {
        QFETCH(int, row);
        Rig rig(rows()[size_t(row)]);
        QVERIFY2(rig.tuner, qPrintable(rig.why));
        QCOMPARE(rig.tuner->path(), rig.row.path);
        // The kernel's card field holds 31 characters and a NUL.
        QCOMPARE(rig.tuner->cardName(), QString::fromLatin1(rig.row.profile.card.left(31)));
        for (const Tuning& t : rig.row.tunings) {
            rig.radio->forget();
            rig.tuner->TuneAndSense(t.ask);
            QCOMPARE(rig.radio->tunings(), std::vector<quint32>{t.word});
            QCOMPARE(rig.tuner->frequency(), t.ask);
            QCOMPARE(rig.tuner->shownFrequency(), t.shown);
        }
    }

    void clampsToTheFmRange_data() { addRows(); }
    // What a band fill ranks by: the mean of the reads a tuning's sense made.
    void signalStrengthOfTheLastTuning()
    {
        Rig vivid(vividLike());
        QVERIFY(vivid.tuner);
        QVERIFY(vivid.tuner->Capabilities().signalStrength);
        const std::vector<std::pair<double, int>> cases = {
            {96.0, 65535}, {96.03, 65535 - 30000 * 65535 / 50000}, {96.05, 0}, {96.2, 0}};
        for (const auto& [mhz, signal] : cases) {
            vivid.tuner->TuneAndSense(mhz);
            QVERIFY2(std::abs(vivid.tuner->SignalStrength() - signal) <= 2,
                     qPrintable(
                         QStringLiteral("%1 MHz: %2").arg(mhz).arg(vivid.tuner->SignalStrength())));
        }
        Rig stick(withoutSeek());
        stick.tuner->TuneAndSense(104.3);
        QCOMPARE(stick.tuner->SignalStrength(), 0x6000);
        stick.tuner->TuneAndSense(99.0);
        QCOMPARE(stick.tuner->SignalStrength(), 0);
    }

    void clampsToTheFmRange()
    {
        QFETCH(int, row);
        Rig rig(rows()[size_t(row)]);
        QVERIFY2(rig.tuner, qPrintable(rig.why));
        const auto caps = rig.tuner->Capabilities();
        QCOMPARE(caps.lowMHz, rig.row.lowMHz);
        QCOMPARE(caps.highMHz, rig.row.highMHz);

        rig.tuner->TuneAndSense(rig.row.belowMHz);
        rig.tuner->TuneAndSense(rig.row.aboveMHz);
        rig.tuner->TuneAndSense(rig.row.lowMHz);
        const std::vector<quint32> sent{rig.row.lowWord, rig.row.highWord, rig.row.lowWord};
        QCOMPARE(rig.radio->tunings(), sent);
        QCOMPARE(rig.tuner->shownFrequency(), rig.row.lowMHz);
    }

    void stereoLampAndStationSense_data() { addRows(); }
    void stereoLampAndStationSense()
    {
        QFETCH(int, row);
        Rig rig(rows()[size_t(row)]);
        QVERIFY2(rig.tuner, qPrintable(rig.why));
        for (const Tuning& t : rig.row.tunings) {
            const quint64 before = rig.clock.tickCount();
            const bool returned = rig.tuner->TuneAndSense(t.ask);
            QVERIFY2(rig.tuner->Stereo() == t.stereo, qPrintable(QString::number(t.ask)));
            QVERIFY2(rig.tuner->Sensed() == t.sensed, qPrintable(QString::number(t.ask)));
            QCOMPARE(returned, rig.tuner->Stereo());
            // The settle and the reads wait on the clock, not on the machine.
            QVERIFY(rig.clock.tickCount() > before);
        }
    }

    void volumeSteps_data() { addRows(); }
    void volumeSteps()
    {
        QFETCH(int, row);
        Rig rig(rows()[size_t(row)]);
        QVERIFY2(rig.tuner, qPrintable(rig.why));
        const auto& control = rig.row.profile.volume;
        auto volumeWrites = [&] {
            std::vector<int> out;
            for (const auto& w : rig.radio->controlWrites())
                if (w.id == V4L2_CID_AUDIO_VOLUME) out.push_back(w.value);
            return out;
        };
        if (!control) {
            StderrCapture err;
            rig.tuner->VolumeUp();
            rig.tuner->VolumeDown();
            rig.tuner->VolumeUp();
            const QString text = err.text();
            QVERIFY(volumeWrites().empty());
            QCOMPARE(lines(text), 1);
            QVERIFY2(text.contains(QLatin1String("no volume control")), qPrintable(text));
            QVERIFY2(text.contains(rig.row.path), qPrintable(text));
            return;
        }
        rig.tuner->VolumeUp();
        QCOMPARE(rig.radio->volume(), *rig.row.firstUp);
        rig.tuner->VolumeDown();
        rig.tuner->VolumeDown();
        QCOMPARE(rig.radio->volume(), *rig.row.firstDown);

        StderrCapture err;
        const int span = (control->maximum - control->minimum) / control->step + 2;
        for (int i = 0; i < span; ++i)
            rig.tuner->VolumeUp();
        QCOMPARE(rig.radio->volume(), control->maximum);
        for (int i = 0; i < span; ++i)
            rig.tuner->VolumeDown();
        QCOMPARE(rig.radio->volume(), control->minimum);
        // Every write one step from the one before it, or an end of the range; none refused.
        const auto writes = volumeWrites();
        for (size_t i = 1; i < writes.size(); ++i) {
            const int d = std::abs(writes[i] - writes[i - 1]);
            QVERIFY2(d == control->step || d == 0 || writes[i] == control->maximum ||
                         writes[i] == control->minimum,
                     qPrintable(QStringLiteral("%1 -> %2").arg(writes[i - 1]).arg(writes[i])));
        }
        QCOMPARE(err.text(), QString());
    }

    void mute_data() { addRows(); }
    void mute()
    {
        QFETCH(int, row);
        Rig rig(rows()[size_t(row)]);
        QVERIFY2(rig.tuner, qPrintable(rig.why));
        StderrCapture err;
        // A tuning plays.
        rig.tuner->TuneAndSense(rig.row.tunings.front().ask);
        QVERIFY(rig.tuner->On());
        rig.tuner->SetMuted(true);
        QVERIFY(rig.tuner->Muted());
        QVERIFY(!rig.tuner->On());
        rig.tuner->SetOn(false);
        rig.tuner->SetMuted(false);
        QVERIFY(rig.tuner->On());
        const QString text = err.text();
        if (rig.row.profile.hasMute) {
            QVERIFY(!rig.radio->muted());
            QCOMPARE(rig.mutesSent(1), 2);
            QVERIFY(rig.mutesSent(0) >= 2);
            QCOMPARE(text, QString());
        } else {
            QVERIFY(rig.radio->controlWrites().empty());
            QCOMPARE(lines(text), 1);
            QVERIFY2(text.contains(QLatin1String("no mute control")), qPrintable(text));
        }
    }

    void seekEnds_data() { addRows(); }
    void seekEnds()
    {
        QFETCH(int, row);
        Rig rig(rows()[size_t(row)]);
        QVERIFY2(rig.tuner, qPrintable(rig.why));
        QCOMPARE(rig.tuner->Capabilities().seeks, rig.row.seeks);
        rig.tuner->TuneAndSense(rig.row.seekFrom);
        QSignalSpy ended(rig.tuner.get(), &TTunerDevice::SeekEnded);
        const bool started = rig.tuner->StartSeek(rig.row.seekUp);
        QCOMPARE(started, rig.row.seeks);
        if (!started) {
            QVERIFY(rig.radio->seeks().empty());
            QCoreApplication::processEvents();
            QCOMPARE(ended.count(), 0);
            return;
        }
        QVERIFY(rig.tuner->Seeking());
        QCoreApplication::processEvents();
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.front().front().value<TSeekEnd>(), rig.row.seekEnd);
        QVERIFY(!rig.tuner->Seeking());
        QCOMPARE(rig.tuner->frequency(), rig.row.afterSeek);
        QCOMPARE(rig.tuner->shownFrequency(), rig.row.afterSeek);
        QCOMPARE(rig.radio->seeks().size(), size_t(1));
        QCOMPARE(rig.radio->seeks().front().seek_upward, rig.row.seekUp ? 1u : 0u);

        // A driver that returns without moving cannot seek for the program: its scan looks.
        const bool stillSeeks = rig.row.seekEnd != TSeekEnd::DidNotMove;
        QCOMPARE(rig.tuner->Capabilities().seeks, stillSeeks);
        QCOMPARE(rig.tuner->StartSeek(rig.row.seekUp), stillSeeks);
        QCoreApplication::processEvents();
        QCOMPARE(ended.count(), stillSeeks ? 2 : 1);
    }

    // A seek still running when the user tunes, when the driver refuses it, and when the
    // device goes away under it. The job is held back here until the test lets it run.
    void seekMeetsTuningRefusalAndLoss_data() { addRows(); }
    void seekMeetsTuningRefusalAndLoss()
    {
        QFETCH(int, row);
        std::vector<std::function<void()>> held;
        Rig rig(rows()[size_t(row)],
                [&held](std::function<void()> job) { held.push_back(std::move(job)); });
        QVERIFY2(rig.tuner, qPrintable(rig.why));
        if (!rig.row.seeks) QSKIP("the device has no seek of its own");
        auto runHeld = [&held] {
            for (auto& job : held)
                job();
            held.clear();
            QCoreApplication::processEvents();
        };
        QSignalSpy ended(rig.tuner.get(), &TTunerDevice::SeekEnded);
        QSignalSpy lost(rig.tuner.get(), &TTunerDevice::Lost);
        const Tuning& t = rig.row.tunings.back();
        rig.tuner->TuneAndSense(rig.row.seekFrom);

        // Tuned during the seek: the tuning wins once the seek returns, and no end is told.
        QVERIFY(rig.tuner->StartSeek(rig.row.seekUp));
        rig.radio->forget();
        QVERIFY(!rig.tuner->TuneAndSense(t.ask));
        QVERIFY(rig.radio->tunings().empty());
        runHeld();
        QCOMPARE(ended.count(), 0);
        QCOMPARE(rig.radio->tunings(), std::vector<quint32>{t.word});
        QCOMPARE(rig.tuner->frequency(), t.ask);
        QCOMPARE(rig.tuner->shownFrequency(), t.shown);
        QCOMPARE(rig.tuner->Sensed(), t.sensed);

        // Refused by the driver (another seek, a read error): Failed, said once, not moved.
        {
            StderrCapture err;
            for (const int refusal : {EBUSY, EIO}) {
                rig.radio->failNext(VIDIOC_S_HW_FREQ_SEEK, refusal);
                QVERIFY(rig.tuner->StartSeek(rig.row.seekUp));
                runHeld();
                QCOMPARE(ended.back().front().value<TSeekEnd>(), TSeekEnd::Failed);
                QCOMPARE(rig.tuner->frequency(), t.ask);
            }
            QCOMPARE(ended.count(), 2);
            QCOMPARE(lines(err.text()), 1);
        }
        QVERIFY(rig.tuner->Capabilities().seeks);

        // Pulled out while seeking and back before the seek's answer arrives: that answer is
        // from the old device and changes nothing on the new one.
        // Without a mute control nothing reaches the device during a seek, and the seek's own
        // answer finds it gone.
        QVERIFY(rig.tuner->StartSeek(rig.row.seekUp));
        rig.nodes.unplug(rig.row.path);
        if (rig.row.profile.hasMute) {
            rig.tuner->SetMuted(false);
            QCOMPARE(lost.count(), 1);
            QVERIFY(!rig.tuner->Seeking());
            rig.nodes.plugIn(rig.row.returnsAt, rig.radio);
            fire(rig.reopenTimer());
            QVERIFY(rig.tuner->On());
            runHeld();
        } else {
            runHeld();
            QCOMPARE(lost.count(), 1);
            rig.nodes.plugIn(rig.row.returnsAt, rig.radio);
            fire(rig.reopenTimer());
        }
        QCOMPARE(lost.count(), 1);
        QVERIFY(rig.tuner->On());
        QCOMPARE(rig.tuner->frequency(), t.ask);
        // The seek the loss cut short ended, once.
        QCOMPARE(ended.count(), 3);
        QCOMPARE(ended.back().front().value<TSeekEnd>(), TSeekEnd::Failed);
        QVERIFY(rig.tuner->StartSeek(rig.row.seekUp));
        runHeld();
        QCOMPARE(ended.count(), 4);
    }

    void openRefused_data() { addRows(); }
    void openRefused()
    {
        QFETCH(int, row);
        const Row& r = rows()[size_t(row)];
        platform::FakeClock clock;
        struct Case {
            int err;
            QString why, fix;
        };
        const Case cases[] = {
            {EACCES, r.path + QStringLiteral(" cannot be opened (Permission denied)"),
             QStringLiteral("It belongs to the group %1: sudo adduser $USER %1, then log in "
                            "again.")
                 .arg(r.group)},
            {EBUSY, r.path + QStringLiteral(" is in use by another program"),
             QStringLiteral("Close the other radio program (fuser -v %1 names it).").arg(r.path)},
        };
        for (const Case& c : cases) {
            platform::V4l2NodesScript nodes;
            nodes.addFailing(r.path, c.err);
            nodes.setGroup(r.path, r.group);
            auto opened = TV4l2Tuner::open(nodes, clock, QString(), runInline);
            QVERIFY(!opened.tuner);
            QVERIFY(opened.anyNode);
            QCOMPARE(opened.why, c.why);
            QCOMPARE(opened.fix, c.fix);

            // A radio at another node is driven instead, and nothing is left to fix.
            const QString other = r.path == QLatin1String("/dev/radio9")
                                      ? QStringLiteral("/dev/radio10")
                                      : QStringLiteral("/dev/radio9");
            nodes.add(other, r.profile);
            opened = TV4l2Tuner::open(nodes, clock, QString(), runInline);
            QVERIFY(opened.tuner);
            QCOMPARE(opened.tuner->path(), other);
            QCOMPARE(opened.fix, QString());
        }
    }

    // Pulled out mid-run and plugged in again (maybe under another number): lost once, then
    // back on the frequency last asked for, muted or not as the user left it.
    void goneAndBack_data() { addRows(); }
    void goneAndBack()
    {
        QFETCH(int, row);
        for (const bool muted : {true, false}) {
            Rig rig(rows()[size_t(row)]);
            QVERIFY2(rig.tuner, qPrintable(rig.why));
            const Tuning& first = rig.row.tunings.front();
            const Tuning& last = rig.row.tunings.back();
            rig.tuner->TuneAndSense(first.ask);
            rig.tuner->SetMuted(muted);
            QSignalSpy lost(rig.tuner.get(), &TTunerDevice::Lost);
            QSignalSpy returned(rig.tuner.get(), &TTunerDevice::Returned);

            StderrCapture err;
            rig.nodes.unplug(rig.row.path);
            rig.tuner->TuneAndSense(last.ask);
            QCOMPARE(lost.count(), 1);
            QVERIFY(!rig.tuner->On());
            QVERIFY(!rig.tuner->Stereo());
            QVERIFY(!rig.tuner->Sensed());
            QCOMPARE(rig.tuner->frequency(), last.ask);
            // Whatever the user does meanwhile says nothing more.
            rig.tuner->VolumeUp();
            rig.tuner->SetMuted(!muted);
            rig.tuner->SetMuted(muted);
            QVERIFY(!rig.tuner->StartSeek(true));
            rig.tuner->TuneAndSense(last.ask);
            QCOMPARE(lost.count(), 1);
            QVERIFY(!rig.tuner->On());

            QTimer* timer = rig.reopenTimer();
            QVERIFY(timer);
            QVERIFY(rig.clock.timerStarts() >= 1);
            fire(timer);
            QCOMPARE(returned.count(), 0);

            rig.nodes.plugIn(rig.row.returnsAt, rig.radio);
            rig.radio->forget();
            fire(timer);
            QCOMPARE(returned.count(), 1);
            QCOMPARE(lost.count(), 1);
            QCOMPARE(rig.tuner->path(), rig.row.returnsAt);
            QCOMPARE(rig.radio->tunings(), std::vector<quint32>{last.word});
            QCOMPARE(rig.tuner->shownFrequency(), last.shown);
            QCOMPARE(rig.tuner->Sensed(), last.sensed);
            QCOMPARE(rig.tuner->On(), !muted);
            if (rig.row.profile.hasMute) {
                QCOMPARE(rig.radio->muted(), muted);
                // A muted radio stays silent on its way back.
                if (muted) QCOMPARE(rig.mutesSent(0), 0);
            }
            const QString text = err.text();
            QVERIFY2(text.contains(QLatin1String("went away")), qPrintable(text));
            QVERIFY2(text.contains(QLatin1String("is back at ") + rig.row.returnsAt),
                     qPrintable(text));

            // Once back, another timeout does nothing.
            fire(timer);
            QCOMPARE(returned.count(), 1);
        }
    }

    // A call that fails for another reason than the device going: said once, and the next
    // tuning works.
    void failedCallSaidOnce_data() { addRows(); }
    void failedCallSaidOnce()
    {
        QFETCH(int, row);
        Rig rig(rows()[size_t(row)]);
        QVERIFY2(rig.tuner, qPrintable(rig.why));
        QSignalSpy lost(rig.tuner.get(), &TTunerDevice::Lost);
        const Tuning& t = rig.row.tunings.front();
        rig.tuner->TuneAndSense(rig.row.tunings.back().ask);
        StderrCapture err;
        rig.radio->failNext(VIDIOC_G_TUNER, EIO);
        rig.tuner->TuneAndSense(t.ask);
        QVERIFY(!rig.tuner->Sensed());
        rig.radio->failNext(VIDIOC_S_FREQUENCY, EIO);
        rig.tuner->TuneAndSense(t.ask);
        rig.radio->failNext(VIDIOC_G_FREQUENCY, EIO);
        rig.tuner->TuneAndSense(t.ask);
        const QString text = err.text();
        QCOMPARE(lines(text), 1);
        QVERIFY2(text.contains(QLatin1String("Input/output error")), qPrintable(text));
        QVERIFY2(text.contains(rig.row.path), qPrintable(text));

        rig.radio->forget();
        rig.tuner->TuneAndSense(t.ask);
        QCOMPARE(rig.radio->tunings(), std::vector<quint32>{t.word});
        QCOMPARE(rig.tuner->Sensed(), t.sensed);
        QCOMPARE(rig.tuner->shownFrequency(), t.shown);
        QVERIFY(rig.tuner->On());
        QCOMPARE(lost.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestV4l2Tuner)
#include "tst_v4l2tuner.moc"
