// The main window driven from outside: each command through the channel's line reaches the
// card through the panel's own handler, and the media-player bus sees each change.
#include "../radio/RadioTestSupport.h"
#include "MainFixture.h"

#include "fakes/MediaPlayerBusFake.h"
#include "fakes/SingleInstanceFake.h"
#include "fakes/TunerDeviceScript.h"
#include "platform/core/Exception.h"
#include "remote/MprisBridge.h"
#include "remote/window/MainRemote.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace radiotest;
using remote_wire::TReply;

namespace
{

// A window with presets 1..16 at 88.5, 89.5, ... 103.5 MHz, started on 101.1.
struct RemoteFixture {
    RemoteFixture()
    {
        for (int n = 1; n <= 16; ++n)
            f.store(QStringLiteral("Preset%1").arg(n), FrequencyText(87.5 + n));
        f.start();
        f.bus.clear();
    }
    TfrmMain& w() { return *f.form; }

    MainFixture f;
    std::unique_ptr<TMainRemote> remote = nullptr;
};

// The window on a scripted tuner with a station at 95.8 MHz; device is the tuner.
TfrmMain& startOnScriptedTuner(MainFixture& f, TunerDeviceScript*& device)
{
    f.services.createTuner = [&device] {
        auto d = std::make_unique<TunerDeviceScript>(QList<double>{95.8});
        device = d.get();
        return d;
    };
    return f.start();
}

TReply send(TRemoteTarget& target, const QByteArray& line)
{
    const std::optional<TReply> reply = remote_wire::DecodeReply(target.Answer(line));
    if (!reply) return TReply{TReply::Kind::Failed, QStringLiteral("no reply"), {}};
    return *reply;
}

} // namespace

class TestMainRemote : public QObject
{
    Q_OBJECT
private slots:
    // Each command as the channel brings it: the card's tunings and writes, the lamps, the mute.
    void commands_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("tunings");
        QTest::addColumn<QStringList>("writes"); // checked when not empty, tunings aside
        QTest::addColumn<int>("lamp");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<int>("scan");
        QTest::newRow("tune") << QByteArray("WAVEDECK command tune 95.800\n")
                              << QStringList{" 95.800"} << QStringList{} << 0 << false << 0;
        QTest::newRow("preset") << QByteArray("WAVEDECK command preset 3\n")
                                << QStringList{" 90.500"} << QStringList{} << 3 << false << 0;
        // From 101.1 with no lamp lit: the preset nearest above, 101.5, is 14.
        QTest::newRow("next") << QByteArray("WAVEDECK command next\n") << QStringList{"101.500"}
                              << QStringList{} << 14 << false << 0;
        QTest::newRow("previous") << QByteArray("WAVEDECK command previous\n")
                                  << QStringList{"100.500"} << QStringList{} << 13 << false << 0;
        QTest::newRow("mute") << QByteArray("WAVEDECK command mute\n") << QStringList{}
                              << QStringList{"out 0x30C 0x00"} << 0 << true << 0;
        QTest::newRow("unmute while playing does nothing")
            << QByteArray("WAVEDECK command unmute\n") << QStringList{} << QStringList{} << 0
            << false << 0;
        QTest::newRow("toggle") << QByteArray("WAVEDECK command toggle-mute\n") << QStringList{}
                                << QStringList{"out 0x30C 0x00"} << 0 << true << 0;
        QTest::newRow("volume up")
            << QByteArray("WAVEDECK command volume-up\n") << QStringList{}
            << QStringList{"out 0x30C 0x88", "out 0x30C 0xC8"} << 0 << false << 0;
        QTest::newRow("volume down")
            << QByteArray("WAVEDECK command volume-down\n") << QStringList{}
            << QStringList{"out 0x30C 0x48", "out 0x30C 0xC8"} << 0 << false << 0;
        QTest::newRow("scan up") << QByteArray("WAVEDECK command scan up\n") << QStringList{}
                                 << QStringList{} << 0 << false << 2;
        QTest::newRow("scan down") << QByteArray("WAVEDECK command scan down\n") << QStringList{}
                                   << QStringList{} << 0 << false << 1;
        QTest::newRow("status changes nothing")
            << QByteArray("WAVEDECK command status\n") << QStringList{} << QStringList{} << 0
            << false << 0;
    }
    void commands()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, tunings);
        QFETCH(QStringList, writes);
        QFETCH(int, lamp);
        QFETCH(bool, muted);
        QFETCH(int, scan);
        RemoteFixture r;
        TMainRemote remote(r.w());
        const TReply reply = send(remote, line);
        QCOMPARE(reply.kind, TReply::Kind::Ok);
        QCOMPARE(radiotest::tunings(r.f.bus), tunings);
        if (tunings.isEmpty()) QCOMPARE(writeLines(r.f.bus), writes);
        QCOMPARE(litLamps(r.w()), lamp ? QList<int>{lamp} : QList<int>{});
        QCOMPARE(r.w().Radio.Muted, muted);
        QCOMPARE(muteLabelShown(r.w()), muted);
        QCOMPARE(r.w().ScanLight->Tag(), scan);
        // The reply is the radio after the command.
        QCOMPARE(reply.status, remote.Status());
        QCOMPARE(reply.status.preset, lamp);
    }

    // The preset files and the fill through the channel: an export is written before the
    // answer, an import that cannot be read is the caller's failure and offers nothing, one that
    // can is offered at the panel after the answer, a fill starts the sweep once.
    void presetCommands()
    {
        RemoteFixture r;
        TMainRemote remote(r.w());
        QTemporaryDir dir;
        auto line = [](TRemoteVerb verb, const QString& path = {}) {
            TRemoteCommand c;
            c.verb = verb;
            c.path = path;
            return remote_wire::EncodeRequest(c);
        };
        const QString csv = dir.filePath(QStringLiteral("presets.csv"));
        QCOMPARE(send(remote, line(TRemoteVerb::ExportPresets, csv)).kind, TReply::Kind::Ok);
        QFile written(csv);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QList<QByteArray> rows = written.readAll().split('\n');
        QCOMPARE(rows.value(0).trimmed(), QByteArray("Frequency,Name"));
        QVERIFY2(rows.value(3).startsWith("90.5"), rows.value(3).constData());

        const QString broken = dir.filePath(QStringLiteral("broken.csv"));
        QFile b(broken);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write("Frequency,Name\nninety,Bad\n");
        b.close();
        const TReply refused = send(remote, line(TRemoteVerb::ImportPresets, broken));
        QCOMPARE(refused.kind, TReply::Kind::Failed);
        QVERIFY2(refused.error.startsWith(QStringLiteral("Cannot import presets from ") + broken),
                 qPrintable(refused.error));
        const TReply missing =
            send(remote, line(TRemoteVerb::ImportPresets, dir.filePath(QStringLiteral("none"))));
        QCOMPARE(missing.kind, TReply::Kind::Failed);
        QCOMPARE(send(remote, line(TRemoteVerb::ImportPresets, csv)).kind, TReply::Kind::Ok);
        QVERIFY(r.f.bus.accesses().isEmpty());

        QCOMPARE(send(remote, line(TRemoteVerb::FillPresets)).kind, TReply::Kind::Ok);
        QVERIFY(r.w().BandFillRunning());
        const TReply again = send(remote, line(TRemoteVerb::FillPresets));
        QCOMPARE(again.kind, TReply::Kind::Failed);
        QCOMPARE(again.error, QStringLiteral("a band fill is running already"));
    }

    // Refused values reach nothing: no port access, no change.
    void badValuesChangeNothing()
    {
        RemoteFixture r;
        TMainRemote remote(r.w());
        for (const QByteArray& line :
             {QByteArray("WAVEDECK command tune 108.5\n"), QByteArray("WAVEDECK command tune x\n"),
              QByteArray("WAVEDECK command preset 17\n"), QByteArray("WAVEDECK command scan\n"),
              QByteArray("WAVEDECK command next 1\n")}) {
            QCOMPARE(send(remote, line).kind, TReply::Kind::Invalid);
        }
        QVERIFY(r.f.bus.accesses().isEmpty());
        QCOMPARE(r.w().LEDFreq->Caption(), QStringLiteral("101.100"));
    }

    // Next and Previous from a lit preset go by number, round from 16 to 1, past presets that
    // hold a station a lower one holds; a tuning stops a scan and puts the lamp out, as at the
    // panel.
    void mediaKeysWalkThePresets()
    {
        RemoteFixture r;
        TMainRemote remote(r.w());
        r.w().StereoButton1Click(r.w().StereoButton(16));
        TRemoteCommand c;
        c.verb = TRemoteVerb::Next;
        remote.Execute(c);
        QCOMPARE(litLamps(r.w()), QList<int>{1});
        c.verb = TRemoteVerb::Previous;
        remote.Execute(c);
        remote.Execute(c);
        QCOMPARE(litLamps(r.w()), QList<int>{15});

        // Presets as a first start leaves them: all alike, 1 and 2 stored since.
        MainFixture fresh;
        fresh.store("Preset1", " 88.500");
        fresh.store("Preset2", " 95.800");
        TfrmMain& w = fresh.start();
        TMainRemote keys(w);
        c.verb = TRemoteVerb::Next;
        QStringList walked;
        for (int i = 0; i < 4; ++i) {
            keys.Execute(c);
            walked << QString::number(litLamps(w).value(0));
        }
        // From 101.1 unlit nothing lies above: round to 1; then 2, then 3 (101.1), then 1.
        QCOMPARE(walked, (QStringList{"1", "2", "3", "1"}));

        r.w().btnScanUpClick();
        c.verb = TRemoteVerb::Tune;
        c.mhz = 95.8;
        remote.Execute(c);
        QVERIFY(litLamps(r.w()).isEmpty());
        QCOMPARE(r.w().ScanLight->Tag(), 0);
        QCOMPARE(r.w().LEDFreq->Caption(), QStringLiteral(" 95.800"));
    }

    void statusReadsTheWindow()
    {
        RemoteFixture r;
        r.w().mnuAlarmActiveClick();
        r.w().StereoButton1Click(r.w().StereoButton(8)); // 95.5, no station there
        r.w().btnMuteClick();
        TMainRemote remote(r.w());
        const TRemoteStatus s = remote.Status();
        QCOMPARE(s.frequency, 95.5);
        QCOMPARE(s.preset, 8);
        QVERIFY(s.muted);
        QVERIFY(!s.stereo);
        QVERIFY(s.alarmActive);
        QCOMPARE(s.alarmTime, QTime(8, 0));
        QCOMPARE(s.alarmFrequency, 101.1);
        QCOMPARE(s.station, QString());
        QCOMPARE(StatusTitle(s), QStringLiteral("95.500 MHz"));

        r.w().TuneTo(95.8); // a station
        QVERIFY(remote.Status().stereo);
    }

    // Until the start-up is over there is no radio to act on: refused, nothing sent.
    void refusedWhileStarting()
    {
        RemoteFixture r;
        TMainRemote remote(r.w());
        r.w().Loading = true;
        const TReply reply = send(remote, "WAVEDECK command tune 95.800\n");
        QCOMPARE(reply.kind, TReply::Kind::Failed);
        QVERIFY(reply.error.contains(QLatin1String("starting")));
        QVERIFY(r.f.bus.accesses().isEmpty());
    }

    // A handler's failure comes back as the reply's error; nothing crosses the event loop.
    // The station's name from the tuner is the status's and the media widget's, as it comes
    // and goes without a tuning.
    void stationNameFollowsTheTuner()
    {
        MainFixture f;
        TunerDeviceScript* device = nullptr;
        TfrmMain& w = startOnScriptedTuner(f, device);
        TMainRemote remote(w);
        QSignalSpy changed(&remote, &TRemoteTarget::StatusChanged);
        QCOMPARE(remote.Status().station, QString());
        device->sendStationText(QStringLiteral("RADIO 1"), QStringLiteral("news"));
        QCOMPARE(remote.Status().station, QStringLiteral("RADIO 1"));
        QVERIFY(changed.count() >= 1);
        const int before = int(changed.count());
        device->sendStationText(QString());
        QCOMPARE(remote.Status().station, QString());
        QVERIFY(changed.count() > before);
    }

    void aFailingHandlerIsTheReplysError()
    {
        MainFixture f;
        TunerDeviceScript* device = nullptr;
        TfrmMain& w = startOnScriptedTuner(f, device);
        TMainRemote remote(w);
        device->failTuning = QStringLiteral("the radio is gone");
        const TReply reply = send(remote, "WAVEDECK command tune 95.800\n");
        QCOMPARE(reply.kind, TReply::Kind::Failed);
        QCOMPARE(reply.error, QStringLiteral("the radio is gone"));
        QCOMPARE(device->asked.last(), QStringLiteral("tune 95.800"));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    // Through the channel as main() wires it: the request handler answers a later copy's line.
    void answeredThroughTheChannel()
    {
        RemoteFixture r;
        TMainRemote remote(r.w());
        platform::SingleInstanceFake instance;
        instance.setRequestHandler(remote_wire::RequestPrefix(), [&remote](const QByteArray& line) {
            return remote.Answer(line);
        });
        instance.acquire(QStringLiteral("wavedeck"));
        QVERIFY(instance.listen());
        const std::optional<QByteArray> reply = instance.deliver(
            remote_wire::EncodeRequest(TRemoteCommand{TRemoteVerb::Preset, 0, 2, true, {}}));
        QVERIFY(reply);
        QVERIFY(reply->startsWith("ok "));
        QCOMPARE(radiotest::tunings(r.f.bus), QStringList{" 89.500"});
    }

    // The media widget follows the panel: a tuning, a mute, a volume step are published.
    void busFollowsThePanel()
    {
        RemoteFixture r;
        TMainRemote remote(r.w());
        QSignalSpy changes(&remote, &TRemoteTarget::StatusChanged);
        platform::MediaPlayerBusFake bus;
        TMprisBridge bridge(bus, remote);
        QString why;
        QVERIFY(bridge.Start(&why));
        QCOMPARE(bus.published().first().trackId,
                 QStringLiteral("/net/zyn/wavedeck/frequency/101100"));

        r.w().btnTuneUpClick(); // 102.1
        QCOMPARE(bus.published().last().title, QStringLiteral("102.100 MHz"));
        QCOMPARE(bus.published().last().trackId,
                 QStringLiteral("/net/zyn/wavedeck/frequency/102100"));
        r.w().btnMuteClick();
        QCOMPARE(bus.published().last().playbackStatus, QStringLiteral("Paused"));
        emit bus.playPauseRequested();
        QCOMPARE(bus.published().last().playbackStatus, QStringLiteral("Playing"));
        QVERIFY(!r.w().Radio.Muted);
        emit bus.nextRequested(); // 102.5, preset 15
        QCOMPARE(bus.published().last().trackId, QStringLiteral("/net/zyn/wavedeck/preset/15"));
        r.f.bus.clear();
        emit bus.volumeRequested(0.625); // two steps up from the middle
        QCOMPARE(writeLines(r.f.bus), (QStringList{"out 0x30C 0x88", "out 0x30C 0xC8",
                                                   "out 0x30C 0x88", "out 0x30C 0xC8"}));
        QCOMPARE(bus.published().last().volume, 0.625);
        // Pulses from the panel and the keys count as well: the card tells no level.
        r.w().btnVolDownClick();
        QCOMPARE(bus.published().last().volume, 0.5625);
        QChar plus(QLatin1Char('+'));
        r.w().FormKeyPress(plus);
        QCOMPARE(bus.published().last().volume, 0.625);
        QCOMPARE(remote.Status().volumeStep, 10);
        QVERIFY(changes.count() >= 5);
    }
};

QTEST_MAIN(TestMainRemote)
#include "tst_mainremote.moc"
