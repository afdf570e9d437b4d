// The sound loop's pump on scripted ALSA devices, driven a step at a time on simulated time:
// the fill level held against clocks that differ, xruns, failures, the gain.
#include "fakes/PcmScript.h"
#include "platform/audio/SoundPump.h"

#include <QTest>
#include <cerrno>
#include <cmath>

using platform::PcmScript;
using platform::SoundPump;

namespace
{

const QString kIn = QStringLiteral("hw:1,0");
const QString kOut = QStringLiteral("default");

int16_t tone(quint64 frame, unsigned)
{
    return int16_t(std::lround(10000.0 * std::sin(2.0 * M_PI * 1000.0 * double(frame) / 48000.0)));
}

int peak(const std::vector<int16_t>& samples)
{
    int most = 0;
    for (int16_t s : samples)
        most = std::max(most, std::abs(int(s)));
    return most;
}

struct Clocks {
    const char* name;
    PcmScript::Device in;
    PcmScript::Device out;
};

} // namespace

class TestSoundPump : public QObject
{
    Q_OBJECT
private slots:
    // Over three minutes the buffer neither runs dry nor overflows, and settles on its level
    // with the rate corrected by the clocks' difference.
    void holdsTheFillLevel_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(clocks().size()); ++i)
            QTest::newRow(clocks()[i].name) << i;
    }
    void holdsTheFillLevel()
    {
        QFETCH(int, row);
        const Clocks c = clocks()[row];
        PcmScript alsa;
        alsa.addCapture(kIn, c.in, tone);
        alsa.addPlayback(kOut, c.out);
        SoundPump pump(alsa, kIn, kOut);
        QString why;
        QVERIFY2(pump.open(&why), qPrintable(why));
        const long period = long(c.out.rate * SoundPump::kPeriodMs / 1000);
        long worst = 0;
        while (alsa.now() < 180.0) {
            QVERIFY2(pump.step(&why), qPrintable(why));
            if (alsa.now() > 120.0)
                worst = std::max(worst, std::abs(pump.fill() - pump.targetFill()));
        }
        QCOMPARE(alsa.underruns(), 0u);
        QCOMPARE(alsa.overruns(), 0u);
        QCOMPARE(alsa.starts(), 1u);
        QVERIFY2(worst <= period / 2, qPrintable(QString::number(worst)));
        const double expected = (c.in.clock / c.out.clock - 1.0) * 1e6;
        QVERIFY2(
            std::abs(pump.correctionPpm() - expected) < 100.0,
            qPrintable(
                QStringLiteral("%1 ppm, %2 expected").arg(pump.correctionPpm()).arg(expected)));
    }

    // A stall of the loop's thread drains the playback: one underrun, and the playback starts
    // again on a full cushion instead of stuttering. A stall longer than the capture's buffer
    // loses that too; a shorter one leaves the capture holding what came, which is dropped, so
    // that the playback starts again at its fill level instead of the backlog sitting on top of
    // a whole cushion for the correction to take out over seconds (the rate swinging by a
    // thousand ppm and more meanwhile).
    void recoversFromAStall_data()
    {
        QTest::addColumn<double>("stall");
        QTest::addColumn<unsigned>("overruns");
        QTest::newRow("capture overrun too") << 0.3 << 1u;
        QTest::newRow("backlog shorter than the cushion") << 0.035 << 0u;
        QTest::newRow("backlog longer than the cushion") << 0.08 << 0u;
    }
    void recoversFromAStall()
    {
        QFETCH(double, stall);
        QFETCH(unsigned, overruns);
        PcmScript alsa;
        alsa.addCapture(kIn, {}, tone);
        alsa.addPlayback(kOut, {});
        SoundPump pump(alsa, kIn, kOut);
        QString why;
        QVERIFY(pump.open(&why));
        while (alsa.now() < 5.0)
            QVERIFY(pump.step(&why));
        alsa.stall(stall);
        const double stalled = alsa.now();
        long worst = 0;
        while (alsa.now() < stalled + 3.0) {
            QVERIFY2(pump.step(&why), qPrintable(why));
            if (alsa.now() > stalled + 0.1)
                worst = std::max(worst, std::abs(pump.fill() - pump.targetFill()));
        }
        QCOMPARE(alsa.overruns(), overruns);
        QCOMPARE(pump.overruns(), overruns);
        QCOMPARE(alsa.underruns(), 1u);
        QCOMPARE(pump.underruns(), 1u);
        QCOMPARE(alsa.starts(), 2u);
        const long period = long(48000 * SoundPump::kPeriodMs / 1000);
        QVERIFY2(worst <= period, qPrintable(QStringLiteral("%1 frames off the level").arg(worst)));
        QVERIFY2(std::abs(pump.correctionPpm()) < 500.0,
                 qPrintable(QStringLiteral("%1 ppm").arg(pump.correctionPpm())));
    }

    // An xrun is recovered from; a device that is gone ends the pump with its name.
    void failures_data()
    {
        QTest::addColumn<bool>("reading");
        QTest::addColumn<int>("err");
        QTest::addColumn<bool>("unrecoverable");
        QTest::addColumn<bool>("goesOn");
        QTest::newRow("capture overrun") << true << EPIPE << false << true;
        QTest::newRow("capture gone") << true << ENODEV << true << false;
        QTest::newRow("playback underrun") << false << EPIPE << false << true;
        QTest::newRow("playback gone") << false << ENODEV << true << false;
    }
    void failures()
    {
        QFETCH(bool, reading);
        QFETCH(int, err);
        QFETCH(bool, unrecoverable);
        QFETCH(bool, goesOn);
        PcmScript alsa;
        alsa.addCapture(kIn, {}, tone);
        alsa.addPlayback(kOut, {});
        SoundPump pump(alsa, kIn, kOut);
        QString why;
        QVERIFY(pump.open(&why));
        for (int i = 0; i < 10; ++i)
            QVERIFY(pump.step(&why));
        if (reading)
            alsa.failNextRead(err, unrecoverable);
        else
            alsa.failNextWrite(err, unrecoverable);
        QCOMPARE(pump.step(&why), goesOn);
        if (!goesOn) {
            QVERIFY2(why.contains(reading ? kIn : kOut), qPrintable(why));
            return;
        }
        const quint64 before = alsa.framesWritten();
        for (int i = 0; i < 10; ++i)
            QVERIFY2(pump.step(&why), qPrintable(why));
        QVERIFY(alsa.framesWritten() >= before + 9 * 48000 * SoundPump::kPeriodMs / 1000);
    }

    void openFails_data()
    {
        QTest::addColumn<bool>("haveInput");
        QTest::addColumn<bool>("haveOutput");
        QTest::newRow("no input") << false << true;
        QTest::newRow("no output") << true << false;
    }
    void openFails()
    {
        QFETCH(bool, haveInput);
        QFETCH(bool, haveOutput);
        PcmScript alsa;
        if (haveInput) alsa.addCapture(kIn, {}, tone);
        if (haveOutput) alsa.addPlayback(kOut, {});
        SoundPump pump(alsa, kIn, kOut);
        QString why;
        QVERIFY(!pump.open(&why));
        QVERIFY2(why.contains(haveInput ? kOut : kIn), qPrintable(why));
        // Nothing is kept open by a failed start.
        alsa.addCapture(kIn, {}, tone);
        alsa.addPlayback(kOut, {});
        SoundPump again(alsa, kIn, kOut);
        QVERIFY2(again.open(&why), qPrintable(why));
    }

    void gain_data()
    {
        QTest::addColumn<float>("gain");
        QTest::newRow("as captured") << 1.0f;
        QTest::newRow("half") << 0.5f;
        QTest::newRow("a sixteenth") << 0.0625f;
        QTest::newRow("silent") << 0.0f;
    }
    void gain()
    {
        QFETCH(float, gain);
        PcmScript alsa;
        alsa.addCapture(kIn, {}, tone);
        alsa.addPlayback(kOut, {});
        SoundPump pump(alsa, kIn, kOut);
        QString why;
        QVERIFY(pump.open(&why));
        pump.setGain(gain);
        for (int i = 0; i < 20; ++i)
            QVERIFY(pump.step(&why));
        const double expected = 10000.0 * gain;
        QVERIFY2(std::abs(peak(alsa.lastWritten()) - expected) <=
                     0.03 * 10000.0 * std::max(gain, 0.1f),
                 qPrintable(QString::number(peak(alsa.lastWritten()))));
    }

private:
    static std::vector<Clocks> clocks()
    {
        const auto dev = [](unsigned rate, unsigned channels, double clock) {
            PcmScript::Device d;
            d.rate = rate;
            d.channels = channels;
            d.clock = clock;
            return d;
        };
        return {
            {"same clock", dev(48000, 2, 1.0), dev(48000, 2, 1.0)},
            {"capture 0.1% fast", dev(48000, 2, 1.001), dev(48000, 2, 1.0)},
            {"playback 0.1% fast", dev(48000, 2, 1.0), dev(48000, 2, 1.001)},
            {"96 kHz stick 0.1% slow", dev(96000, 2, 0.999), dev(48000, 2, 1.0)},
            {"44.1 kHz mono, output 0.2% apart", dev(44100, 1, 0.999), dev(48000, 2, 1.001)},
        };
    }
};

QTEST_GUILESS_MAIN(TestSoundPump)
#include "tst_soundpump.moc"
