// The sound loop's thread, a turn at a time on scripted ALSA: the devices are open exactly while
// the sound is wanted, a stop drops what is queued, and a device that is missing or fails is
// said once and tried again until it is back.
#include "fakes/PcmScript.h"
#include "platform/audio/SoundLoopWorker.h"

#include <QTest>
#include <cerrno>

using platform::PcmScript;
using platform::SoundLoopWorker;
using Next = SoundLoopWorker::Next;

namespace
{

const QString kIn = QStringLiteral("hw:1,0");
const QString kOut = QStringLiteral("default");

int16_t hum(quint64 frame, unsigned)
{
    return int16_t(frame % 200 < 100 ? 3000 : -3000);
}

struct Rig {
    Rig() : worker(alsa, kIn, kOut, [this](const QString& line) { said << line; }) {}
    PcmScript alsa;
    QStringList said;
    SoundLoopWorker worker;
};

} // namespace

class TestSoundLoopWorker : public QObject
{
    Q_OBJECT
private slots:
    void openExactlyWhileWanted()
    {
        Rig rig;
        rig.alsa.addCapture(kIn, {}, hum);
        rig.alsa.addPlayback(kOut, {});
        QCOMPARE(rig.worker.turn(false, 1.0f), Next::Idle);
        QCOMPARE(rig.alsa.opens(), 0u);

        QCOMPARE(rig.worker.turn(true, 1.0f), Next::Pumping);
        QVERIFY(rig.alsa.captureOpen() && rig.alsa.playbackOpen());
        for (int i = 0; i < 10; ++i)
            QCOMPARE(rig.worker.turn(true, 1.0f), Next::Pumping);
        QVERIFY(rig.alsa.playing());
        QCOMPARE(rig.alsa.opens(), 2u); // once each, kept open while pumping

        // Stopped: dropped at once, both closed.
        QCOMPARE(rig.worker.turn(false, 1.0f), Next::Idle);
        QCOMPARE(rig.alsa.drops(), 1u);
        QVERIFY(!rig.alsa.playing());
        QVERIFY(!rig.alsa.captureOpen() && !rig.alsa.playbackOpen());
        QVERIFY(!rig.worker.pump());

        // And started again.
        QCOMPARE(rig.worker.turn(true, 1.0f), Next::Pumping);
        QCOMPARE(rig.alsa.opens(), 4u);
        QVERIFY(rig.said.isEmpty());
    }

    void theGainOfEachTurnIsPlayed()
    {
        Rig rig;
        rig.alsa.addCapture(kIn, {}, hum);
        rig.alsa.addPlayback(kOut, {});
        for (int i = 0; i < 10; ++i)
            rig.worker.turn(true, 0.0f);
        for (int16_t s : rig.alsa.lastWritten())
            QCOMPARE(s, int16_t(0));
        for (int i = 0; i < 10; ++i)
            rig.worker.turn(true, 1.0f);
        int most = 0;
        for (int16_t s : rig.alsa.lastWritten())
            most = std::max(most, std::abs(int(s)));
        QVERIFY2(most > 2500, qPrintable(QString::number(most)));
    }

    // Missing at first, failing later: each failure said once while it lasts, tried again
    // each turn the thread gives it, and played once it is back.
    void failuresAreSaidOnceAndRetried_data()
    {
        QTest::addColumn<bool>("inputMissing");
        QTest::newRow("input missing") << true;
        QTest::newRow("output missing") << false;
    }
    void failuresAreSaidOnceAndRetried()
    {
        QFETCH(bool, inputMissing);
        Rig rig;
        if (!inputMissing) rig.alsa.addCapture(kIn, {}, hum);
        if (inputMissing) rig.alsa.addPlayback(kOut, {});
        for (int i = 0; i < 3; ++i)
            QCOMPARE(rig.worker.turn(true, 1.0f), Next::RetryLater);
        QCOMPARE(rig.said.size(), 1);
        QVERIFY2(rig.said.front().contains(inputMissing ? kIn : kOut),
                 qPrintable(rig.said.front()));
        QVERIFY(!rig.alsa.captureOpen() && !rig.alsa.playbackOpen());

        if (inputMissing)
            rig.alsa.addCapture(kIn, {}, hum);
        else
            rig.alsa.addPlayback(kOut, {});
        QCOMPARE(rig.worker.turn(true, 1.0f), Next::Pumping);
        QCOMPARE(rig.worker.turn(true, 1.0f), Next::Pumping);

        // Gone while playing: said, closed, and back once it is.
        rig.alsa.failNextRead(ENODEV, true);
        QCOMPARE(rig.worker.turn(true, 1.0f), Next::RetryLater);
        QCOMPARE(rig.said.size(), 2);
        QVERIFY(!rig.alsa.captureOpen() && !rig.alsa.playbackOpen());
        rig.alsa.remove(kIn);
        QCOMPARE(rig.worker.turn(true, 1.0f), Next::RetryLater);
        QCOMPARE(rig.worker.turn(true, 1.0f), Next::RetryLater);
        QCOMPARE(rig.said.size(), 3); // the missing input, once
        rig.alsa.addCapture(kIn, {}, hum);
        QCOMPARE(rig.worker.turn(true, 1.0f), Next::Pumping);
        // A stop while failing is a stop.
        rig.alsa.remove(kIn);
        rig.alsa.failNextRead(ENODEV, true);
        QCOMPARE(rig.worker.turn(true, 1.0f), Next::RetryLater);
        QCOMPARE(rig.worker.turn(false, 1.0f), Next::Idle);
    }
};

QTEST_GUILESS_MAIN(TestSoundLoopWorker)
#include "tst_soundloopworker.moc"
