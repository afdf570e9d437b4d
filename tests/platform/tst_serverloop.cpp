// The radio's sound through the user's sound server, on a scripted server: the loopback runs
// exactly while the sound is wanted, carries the gain as its volume, is removed at the end,
// and a failing server is said once and tried again; and the choice between the server's
// loopback and ALSA directly.
#include "fakes/PcmScript.h"
#include "fakes/SoundServerScript.h"
#include "platform/audio/ServerLoopWorker.h"
#include "platform/audio/SoundLoop.h"
#include "platform/audio/SoundLoopChoice.h"
#include "platform/audio/SoundRoute.h"

#include <QTest>

using platform::ServerLoopWorker;
using platform::SoundServerScript;
using Next = ServerLoopWorker::Next;

namespace
{

const QString kSource = QStringLiteral("alsa_input.usb-FM_Radio-00.analog-stereo");

struct Rig {
    Rig() : worker(server, kSource, QString(), [this](const QString& line) { said << line; }) {}
    SoundServerScript server;
    QStringList said;
    ServerLoopWorker worker;
};

int noCard(const QString&)
{
    return -1;
}

} // namespace

class TestServerLoop : public QObject
{
    Q_OBJECT
private slots:
    void runsExactlyWhileWanted()
    {
        Rig rig;
        QCOMPARE(rig.worker.turn(false, 1.0f), Next::Done);
        QVERIFY(rig.server.calls().isEmpty());

        QCOMPARE(rig.worker.turn(true, 0.5f), Next::Done);
        QCOMPARE(rig.server.loopbacks().size(), 1u);
        const auto& [id, loop] = *rig.server.loopbacks().begin();
        QCOMPARE(loop.source, kSource);
        QCOMPARE(loop.sink, QString());
        QCOMPARE(loop.latencyMs, ServerLoopWorker::kLatencyMs);
        QCOMPARE(loop.gain, 0.5f);

        // Nothing changed: the server is not asked again. A new gain is its volume.
        const qsizetype calls = rig.server.calls().size();
        QCOMPARE(rig.worker.turn(true, 0.5f), Next::Done);
        QCOMPARE(rig.server.calls().size(), calls);
        QCOMPARE(rig.worker.turn(true, 0.25f), Next::Done);
        QCOMPARE(rig.server.loopbacks().at(id).gain, 0.25f);
        QCOMPARE(rig.server.loopbacks().size(), 1u);

        // A mute removes it; an unmute starts a new one at the volume set.
        QCOMPARE(rig.worker.turn(false, 0.25f), Next::Done);
        QVERIFY(rig.server.loopbacks().empty());
        QVERIFY(!rig.worker.playing());
        QCOMPARE(rig.worker.turn(true, 0.25f), Next::Done);
        QCOMPARE(rig.server.loopbacks().size(), 1u);
        QCOMPARE(rig.server.loopbacks().begin()->second.gain, 0.25f);
        QVERIFY(rig.said.isEmpty());
    }

    void theEndRemovesTheLoopback()
    {
        SoundServerScript server;
        {
            ServerLoopWorker worker(server, kSource, QStringLiteral("sink"), nullptr);
            QCOMPARE(worker.turn(true, 1.0f), Next::Done);
            QCOMPARE(server.loopbacks().size(), 1u);
        }
        QVERIFY(server.loopbacks().empty());
        QVERIFY(server.calls().last().startsWith(QLatin1String("stop ")));
    }

    // A failure is said once, nothing is left half set up, and the next try starts whole.
    void failures_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("start") << "start";
        QTest::newRow("volume") << "gain";
    }
    void failures()
    {
        QFETCH(QString, call);
        Rig rig;
        rig.server.failNext[call] = QStringLiteral("the sound server: %1 failed").arg(call);
        QCOMPARE(rig.worker.turn(true, 0.5f), Next::RetryLater);
        QVERIFY(rig.server.loopbacks().empty());
        QCOMPARE(rig.said.size(), 1);
        QVERIFY(rig.said.front().contains(call));
        QCOMPARE(rig.worker.turn(true, 0.5f), Next::Done);
        QCOMPARE(rig.server.loopbacks().size(), 1u);
        QCOMPARE(rig.server.loopbacks().begin()->second.gain, 0.5f);
        QCOMPARE(rig.said.size(), 1);
    }

    void aServerGoneIsSaidOnceUntilItIsBack()
    {
        Rig rig;
        QCOMPARE(rig.worker.turn(true, 1.0f), Next::Done);
        rig.server.gone = true;
        QCOMPARE(rig.worker.turn(true, 0.5f), Next::RetryLater);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(rig.worker.turn(true, 0.5f), Next::RetryLater);
        // The volume failed and so did the stop after it, for the same reason: said once, and
        // the starts after it are not said again.
        QCOMPARE(rig.said, QStringList{QStringLiteral("the sound server did not answer")});
        rig.server.gone = false;
        QCOMPARE(rig.worker.turn(true, 0.5f), Next::Done);
        QCOMPARE(rig.server.loopbacks().size(), 2u); // the first one the server lost with it
        QVERIFY(rig.worker.playing());
    }

    void choice_data()
    {
        QTest::addColumn<bool>("serverRuns");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("listFails");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("shownInput");
        QTest::addColumn<QString>("shownOutput");
        QTest::addColumn<bool>("noted");
        QTest::newRow("no server") << false << "hw:2,0" << false << "ALSA directly"
                                   << "hw:2,0"
                                   << "default" << false;
        QTest::newRow("server with the stick") << true << "hw:2,0" << false << "through PipeWire"
                                               << "hw:2,0"
                                               << "default" << true;
        QTest::newRow("server without it") << true << "hw:3,0" << false << "ALSA directly"
                                           << "hw:3,0"
                                           << "default" << true;
        QTest::newRow("server that cannot list") << true << "hw:2,0" << true << "ALSA directly"
                                                 << "hw:2,0"
                                                 << "default" << true;
    }
    void choice()
    {
        QFETCH(bool, serverRuns);
        QFETCH(QString, input);
        QFETCH(bool, listFails);
        QFETCH(QString, way);
        QFETCH(QString, shownInput);
        QFETCH(QString, shownOutput);
        QFETCH(bool, noted);
        std::unique_ptr<SoundServerScript> server;
        if (serverRuns) {
            server = std::make_unique<SoundServerScript>();
            server->sourceNodes = {{kSource, QStringLiteral("FM Radio"), 2, 0}};
            if (listFails) server->failNext[QStringLiteral("list")] = QStringLiteral("broken");
        }
        platform::PcmScript alsa;
        platform::SoundRoute route{input, QStringLiteral("default"), {}};
        QString note;
        auto loop = platform::chooseSoundLoop(route, std::move(server), alsa, noCard, &note);
        QVERIFY(loop);
        QCOMPARE(loop->way(), way);
        QCOMPARE(loop->input(), shownInput);
        QCOMPARE(loop->output(), shownOutput);
        QCOMPARE(!note.isEmpty(), noted);
        // The user is told which of the server's nodes play, or that ALSA does.
        if (noted)
            QVERIFY2(note.contains(way == QLatin1String("ALSA directly")
                                       ? QStringLiteral("ALSA directly")
                                       : kSource),
                     qPrintable(note));
        QVERIFY(!loop->running());
    }
};

QTEST_GUILESS_MAIN(TestServerLoop)
#include "tst_serverloop.moc"
