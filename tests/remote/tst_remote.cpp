// Remote control without a window: what the channel takes and refuses, the replies, the
// status texts, the presets the media keys go to, a later copy's side of a command, and the
// bridge between the media-player bus and the radio.
#include "fakes/MediaPlayerBusFake.h"
#include "fakes/RemoteTargetScript.h"
#include "fakes/SingleInstanceFake.h"
#include "remote/MprisBridge.h"
#include "remote/PresetOrder.h"
#include "remote/RemoteClient.h"
#include "remote/RemoteWire.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using remote_wire::TReply;

namespace
{

// Fills every field whatever the verb needs, so a test passes just the values it cares about; path
// stays empty and is set by the caller.
TRemoteCommand commandOf(TRemoteVerb verb, double mhz = 0, int preset = 0, bool up = true)
{
    TRemoteCommand c;
    c.verb = verb;
    c.mhz = mhz;
    c.preset = preset;
    c.up = up;
    return c;
}

// Leaves the station empty and the mute flag at its default. Tests rely on both: with no name the
// title falls back to the frequency, and volume step 8 of 16 gives a volume of 0.5.
TRemoteStatus sampleStatus()
{
    TRemoteStatus s;
    s.frequency = 95.8;
    s.stereo = true;
    s.preset = 3;
    s.alarmActive = true;
    s.alarmTime = QTime(7, 5);
    s.alarmFrequency = 88.7;
    s.volumeStep = 8;
    return s;
}

// A path-valued row, as the presets' import and export will add them.
constexpr TRemoteOption kFileRow{"--import-presets", "import-presets", TRemoteVerb::Status,
                                 TRemoteValue::Path, "FILE",           ""};

} // namespace

// Needed for the QFETCH columns of this type. It must stand at global scope because the macro
// specialises a Qt template.
Q_DECLARE_METATYPE(TRemoteVerb)

class TestRemote : public QObject
{
    Q_OBJECT
private slots:
    // Every command of the table crosses the channel and arrives as it was sent.
    void everyCommandCrossesTheChannel()
    {
        for (const TRemoteOption& row : RemoteOptions()) {
            // Preset 16 is the last one, and false differs from the default direction of
            // commandOf, so a scan direction lost on the way would show.
            TRemoteCommand sent = commandOf(row.verb, 95.8, 16, false);
            if (row.value == TRemoteValue::Path) sent.path = QStringLiteral("/home/u/my list.csv");
            const QByteArray line = remote_wire::EncodeRequest(sent);
            QVERIFY2(line.startsWith(remote_wire::RequestPrefix()) && line.endsWith('\n'),
                     line.constData());
            const TRemoteParsed got = remote_wire::DecodeRequest(line);
            QVERIFY2(got.command, qPrintable(got.error));
            QCOMPARE(got.command->verb, row.verb);
            // Compares just the value this row carries. The sent command has frequency, preset and
            // direction filled in for every verb, so the other fields need not match.
            QCOMPARE(RemoteValueText(row, *got.command), RemoteValueText(row, sent));
        }
    }

    // What the running copy refuses, whoever sent it: checked as the command line checks.
    void hostileRequestsAreRefused_data()
    {
        // The error column holds a part of the expected message. The rows run from broken framing
        // through unknown words and wrong counts to values of the wrong form or range.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QByteArray() << "not a request";
        QTest::newRow("no newline") << QByteArray("WAVEDECK command mute") << "not a request";
        QTest::newRow("two lines")
            << QByteArray("WAVEDECK command mute\nWAVEDECK command next\n") << "not a request";
        QTest::newRow("carriage return")
            << QByteArray("WAVEDECK command mute\r\n") << "not a request";
        // The length is given because the plain constructor would stop at the NUL. The 23 bytes
        // include the final newline, so the NUL is what gets the line refused, not a missing end.
        QTest::newRow("NUL") << QByteArray("WAVEDECK command mu\0te\n", 23) << "not a request";
        QTest::newRow("unknown verb")
            << QByteArray("WAVEDECK command reboot\n") << "unknown command";
        // On the channel a command has its bare name; the dashes belong to the command line.
        QTest::newRow("option spelling")
            << QByteArray("WAVEDECK command --tune 95.8\n") << "unknown command";
        QTest::newRow("value missing")
            << QByteArray("WAVEDECK command tune\n") << "wrong number of values";
        QTest::newRow("value on a switch")
            << QByteArray("WAVEDECK command mute now\n") << "wrong number of values";
        QTest::newRow("too many words")
            << QByteArray("WAVEDECK command tune 95.8 96\n") << "too many words";
        // A well-formed number, so it is the range check that must refuse it.
        QTest::newRow("below the band")
            << QByteArray("WAVEDECK command tune 87.999\n") << "outside the band";
        // 1e2 would be 100 MHz, within the range of the presets used below, so it is refused for
        // its spelling and not its value.
        QTest::newRow("exponent") << QByteArray("WAVEDECK command tune 1e2\n")
                                  << "is not a frequency";
        QTest::newRow("infinity") << QByteArray("WAVEDECK command tune inf\n")
                                  << "is not a frequency";
        // The percent-encoded newline leaves just one real newline in the line. It therefore
        // passes as a single request and must fail later, when the value is read as a frequency.
        QTest::newRow("newline smuggled in the value")
            << QByteArray("WAVEDECK command tune 95%0A8\n") << "is not a frequency";
        QTest::newRow("preset 99")
            << QByteArray("WAVEDECK command preset 99\n") << "not a preset number";
        QTest::newRow("preset -1")
            << QByteArray("WAVEDECK command preset -1\n") << "not a preset number";
        QTest::newRow("scan nowhere")
            << QByteArray("WAVEDECK command scan left\n") << "neither up nor down";
        QTest::newRow("huge value")
            << QByteArray("WAVEDECK command tune ") + QByteArray(12000, '9') + '\n'
            << "too long";
        // With kMaxLine digits after the verb the line exceeds the limit whatever that constant
        // is, so this row needs no change when the limit does.
        QTest::newRow("longer than a line")
            << QByteArray("WAVEDECK command tune ") + QByteArray(remote_wire::kMaxLine, '9') + '\n'
            << "the request is too long";
    }
    void hostileRequestsAreRefused()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, error);
        const TRemoteParsed got = remote_wire::DecodeRequest(line);
        QVERIFY(!got.command);
        QVERIFY2(got.error.contains(error), qPrintable(got.error));

        // Answered as invalid, and nothing reaches the radio.
        TRemoteTargetScript target;
        // Sends the same line through the receiving side as a whole. Even a refused request must
        // get a reply that decodes, so that the sender learns why.
        const std::optional<TReply> reply = remote_wire::DecodeReply(target.Answer(line));
        QVERIFY(reply);
        QCOMPARE(reply->kind, TReply::Kind::Invalid);
        QVERIFY(target.commands.isEmpty());
    }

    // A file name is made absolute where the user typed it, and kept whole on the way.
    void pathsAreResolvedByTheClient_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("path"); // empty: refused
        QTest::newRow("relative") << "presets.json"
                                  << "/home/u/presets.json";
        // Resolved against /home/u, the folder the test passes: one step up gives /home, then
        // x/p.json.
        QTest::newRow("up a folder") << "../x/p.json"
                                     << "/home/x/p.json";
        // The blank and the %20 both stay as typed: a path from the user is not percent-decoded.
        QTest::newRow("absolute") << "/tmp/a b%20c.json"
                                  << "/tmp/a b%20c.json";
        QTest::newRow("empty") << ""
                               << "";
        // Control characters, here and in the next row, are refused rather than stripped, since a
        // stripped name could mean a different file.
        QTest::newRow("newline") << "a\nb"
                                 << "";
        QTest::newRow("escape") << "a\x1b"
                                << "";
    }
    void pathsAreResolvedByTheClient()
    {
        QFETCH(QString, text);
        QFETCH(QString, path);
        const TRemoteParsed got = ParseRemoteValue(kFileRow, text, QStringLiteral("/home/u"));
        if (path.isEmpty()) {
            QVERIFY(!got.command);
            // The message opens with the option as the user typed it, which tells them which
            // argument was wrong.
            QVERIFY(got.error.startsWith(QLatin1String("--import-presets: ")));
            return;
        }
        QVERIFY2(got.command, qPrintable(got.error));
        QCOMPARE(got.command->path, path);
        // The text form of a parsed path is the absolute path, so what goes on the channel no
        // longer depends on the client's working folder.
        QCOMPARE(RemoteValueText(kFileRow, *got.command), path);
    }

    void repliesRoundTrip()
    {
        TReply ok;
        ok.status = sampleStatus();
        // Quotes and a newline are the characters that could break the quoting or the one-line
        // framing of a reply. Unlike in an error text, they must come back unchanged.
        ok.status.station = QStringLiteral("Radio \"Eins\"\nzwei");
        const std::optional<TReply> back = remote_wire::DecodeReply(remote_wire::EncodeReply(ok));
        QVERIFY(back);
        QCOMPARE(back->kind, TReply::Kind::Ok);
        QCOMPARE(back->status, ok.status);

        TReply failed;
        failed.kind = TReply::Kind::Failed;
        failed.error = QStringLiteral("disk full\nsecond line");
        const QByteArray line = remote_wire::EncodeReply(failed);
        // The one newline left is the terminator. The one inside the error text has become a
        // space, because a second line would break the framing; the sender therefore gets the text
        // back slightly altered.
        QCOMPARE(line.count('\n'), 1);
        const std::optional<TReply> failedBack = remote_wire::DecodeReply(line);
        QVERIFY(failedBack);
        QCOMPARE(failedBack->kind, TReply::Kind::Failed);
        QCOMPARE(failedBack->error, QStringLiteral("disk full second line"));

        // In order: no status at all, an empty object, an array, an unknown reply word, a missing
        // newline, and a full-looking status with preset 44 and an alarm that lacks two of its
        // fields. The line break inside the last raw string is its terminator, so that reply is
        // refused for its content.
        for (const QByteArray& garbage :
             {QByteArray("ok\n"), QByteArray("ok {}\n"), QByteArray("ok [1]\n"),
              QByteArray("maybe so\n"), QByteArray("invalid no newline"),
              QByteArray(R"(ok {"frequency":1,"station":"","muted":false,"stereo":false,)"
                         R"("preset":44,"alarm":{"time":"08:00"},"volume":0}
)")})
            QVERIFY2(!remote_wire::DecodeReply(garbage), garbage.constData());
    }

    void statusTexts_data()
    {
        QTest::addColumn<TRemoteStatus>("status");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("title");
        TRemoteStatus s = sampleStatus();
        // Expects three decimals for both frequencies, and the frequency as title because the
        // station is empty.
        QTest::newRow("preset, stereo, alarm")
            << s
            << "95.800 MHz, no station name, stereo, playing, preset 3, alarm at 07:05 AM to "
               "88.700 MHz"
            << "95.800 MHz";
        // The first row already holds its own copy of s, so changing it here affects the second
        // row alone.
        s.station = QStringLiteral("Klassik");
        s.muted = true;
        s.stereo = false;
        // Preset 0 stands for no preset, throughout the status and its texts.
        s.preset = 0;
        s.alarmActive = false;
        s.frequency = 107.95;
        QTest::newRow("named, muted, mono") << s
                                            << "107.950 MHz, \"Klassik\", mono, muted, no preset, "
                                               "alarm off"
                                            << "Klassik";
    }
    void statusTexts()
    {
        QFETCH(TRemoteStatus, status);
        QFETCH(QString, line);
        QFETCH(QString, title);
        QCOMPARE(StatusLine(status), line);
        QCOMPARE(StatusTitle(status), title);
    }

    void statusJson()
    {
        TRemoteStatus s = sampleStatus();
        s.frequency = 95.80000000001; // as a sum of steps leaves it
        // QJsonObject writes its keys in sorted order, so comparing the whole text is stable. The
        // frequency has to be rounded before it is written, or the stray digits would appear here.
        const QByteArray json = QJsonDocument(StatusJson(s)).toJson(QJsonDocument::Compact);
        QCOMPARE(json, QByteArray(R"({"alarm":{"active":true,"frequency":88.7,"time":"07:05"},)"
                                  R"("frequency":95.8,"muted":false,"preset":3,"station":"",)"
                                  R"("stereo":true,"volume":0.5})"));
        s.preset = 0;
        // No preset is written as null, not 0. This uses the default indented format, hence the
        // blank after the colon.
        QVERIFY(QJsonDocument(StatusJson(s)).toJson().contains("\"preset\": null"));
    }

    void nextPreset_data()
    {
        // The number of the lit preset, or 0 for none. With one lit the search goes on from its
        // number; with none it goes by the current frequency.
        QTest::addColumn<int>("lit");
        QTest::addColumn<double>("current");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("expected");
        // Presets 1..16: 88.0, 89.0, ... 103.0, with 5 and 6 alike at 92.0.
        QTest::newRow("after a lit one") << 3 << 90.0 << true << 4;
        QTest::newRow("before a lit one") << 3 << 90.0 << false << 2;
        QTest::newRow("16 goes round to 1") << 16 << 103.0 << true << 1;
        QTest::newRow("1 goes round to 16") << 1 << 88.0 << false << 16;
        // From 5 the next number is 6, but 6 has the same frequency and would change nothing, so 7
        // is expected.
        QTest::newRow("a preset alike with a lower one is passed over") << 5 << 92.0 << true << 7;
        // Going back from 7 skips 6, because 5 is the lower number at 92.0.
        QTest::newRow("passed over backwards too") << 7 << 94.0 << false << 5;
        QTest::newRow("from the later of alike ones") << 6 << 92.0 << true << 7;
        // 90.5 lies between preset 3 at 90.0 and preset 4 at 91.0, so forward gives 4 and backward
        // gives 3.
        QTest::newRow("unlit: nearest above") << 0 << 90.5 << true << 4;
        QTest::newRow("unlit: nearest below") << 0 << 90.5 << false << 3;
        // The search is strictly beyond the current frequency; otherwise preset 3 at 90.0 would be
        // chosen and the key would seem dead.
        QTest::newRow("unlit on a preset's frequency goes past it") << 0 << 90.0 << true << 4;
        QTest::newRow("unlit: alike ones, the lower number") << 0 << 91.5 << true << 5;
        QTest::newRow("unlit above them all: round to the lowest") << 0 << 107.0 << true << 1;
        // Slot 0 of the table holds 0.0, which is below 87.0. Expecting 16 also proves that this
        // slot is not taken for a preset.
        QTest::newRow("unlit below them all: round to the highest") << 0 << 87.0 << false << 16;
    }
    void nextPreset()
    {
        QFETCH(int, lit);
        QFETCH(double, current);
        QFETCH(bool, forward);
        QFETCH(int, expected);
        // Indexed by preset number, so there are 17 slots and slot 0 is unused.
        std::array<double, 17> f{};
        for (int n = 1; n <= 16; ++n)
            f.at(size_t(n)) = 87.0 + n;
        f[6] = 92.0; // alike with 5
        QCOMPARE(NextPreset(f, lit, current, forward), expected);
    }

    // A later copy's side: the request it sends, what it prints and its exit status.
    void clientOutcomes_data()
    {
        // Exit status 0 means done, 1 that the command failed or got no usable answer, and 2 that
        // it was refused as invalid.
        QTest::addColumn<TRemoteVerb>("verb");
        QTest::addColumn<bool>("json");
        QTest::addColumn<QByteArray>("reply"); // empty: no answer
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        TReply ok;
        ok.status = sampleStatus();
        const QByteArray okLine = remote_wire::EncodeReply(ok);
        QTest::newRow("status") << TRemoteVerb::Status << false << okLine << 0
                                << StatusLine(ok.status) + "\n"
                                << "";
        QTest::newRow("status as JSON")
            << TRemoteVerb::Status << true << okLine << 0
            << QString::fromUtf8(
                   QJsonDocument(StatusJson(ok.status)).toJson(QJsonDocument::Compact)) +
                   "\n"
            << "";
        // The reply carries a status here too, but only the status command prints it.
        QTest::newRow("a command says nothing") << TRemoteVerb::Next << false << okLine << 0 << ""
                                                << "";
        QTest::newRow("refused") << TRemoteVerb::Next << false << QByteArray("invalid why\n") << 2
                                 << ""
                                 << "wavedeck: why\n";
        QTest::newRow("failed") << TRemoteVerb::Mute << false << QByteArray("error full\n") << 1
                                << ""
                                << "wavedeck: full\n";
        QTest::newRow("no answer") << TRemoteVerb::Mute << false << QByteArray() << 1 << ""
                                   << "did not answer";
        // A reply that cannot be decoded is reported like silence: the client cannot know whether
        // the command was carried out.
        QTest::newRow("garbage answer")
            << TRemoteVerb::Status << false << QByteArray("ok {\n") << 1 << ""
            << "did not answer";
    }
    void clientOutcomes()
    {
        QFETCH(TRemoteVerb, verb);
        QFETCH(bool, json);
        QFETCH(QByteArray, reply);
        QFETCH(int, exitStatus);
        QFETCH(QString, out);
        QFETCH(QString, err);
        platform::SingleInstanceFake instance;
        instance.setRole(platform::SingleInstance::Role::Second);
        instance.acquire(QStringLiteral("wavedeck"));
        // An empty column stands for no answer at all, which the fake is told as nullopt rather
        // than as an empty reply.
        instance.setRequestReply(reply.isEmpty() ? std::nullopt : std::optional<QByteArray>(reply));
        const TRemoteCommand command = commandOf(verb);
        const TRemoteOutcome outcome = RunRemoteCommand(instance, command, json);
        // Exactly one request must go out, even when no answer comes: repeating a command such as
        // next would act twice.
        QCOMPARE(instance.sentRequests(), QList<QByteArray>{remote_wire::EncodeRequest(command)});
        QCOMPARE(outcome.exitStatus, exitStatus);
        QCOMPARE(outcome.out, out);
        // Every string contains the empty string, so a row that expects no error text needs an
        // exact comparison.
        if (err.isEmpty())
            QCOMPARE(outcome.err, QString());
        else
            QVERIFY2(outcome.err.contains(err), qPrintable(outcome.err));
    }

    // Status 3 is kept apart from the outcomes above, so a script can tell that there was no copy
    // to talk to. A given reason changes the message but not the status.
    void noRunningCopy()
    {
        const TRemoteOutcome outcome = NoRunningCopy();
        QCOMPARE(outcome.exitStatus, 3);
        QVERIFY(outcome.out.isEmpty());
        QCOMPARE(outcome.err, QStringLiteral("wavedeck: WAVEDECK is not running\n"));
        const TRemoteOutcome unreachable = NoRunningCopy(QStringLiteral("/run/x is not yours"));
        QCOMPARE(unreachable.exitStatus, 3);
        QCOMPARE(
            unreachable.err,
            QStringLiteral("wavedeck: no running WAVEDECK can be reached: /run/x is not yours\n"));
    }

    void mprisState_data()
    {
        QTest::addColumn<TRemoteStatus>("status");
        QTest::addColumn<QString>("playback");
        QTest::addColumn<QString>("trackId");
        QTest::addColumn<QString>("title");
        QTest::addColumn<double>("volume");
        TRemoteStatus s = sampleStatus();
        QTest::newRow("a preset playing") << s << "Playing"
                                          << "/net/zyn/wavedeck/preset/3"
                                          << "95.800 MHz" << 0.5;
        // Without a preset the track is named after the frequency in kHz, so 101.1 MHz ends in
        // 101100. Muting shows as Paused, and volume step 16 of 16 as 1.0.
        s.preset = 0;
        s.muted = true;
        // The sum leaves a tiny error, so the track id must come from a rounded number; a
        // truncated one could end in 101099.
        s.frequency = 101.1 + 0.1 - 0.1; // not exactly 101.1
        s.station = QStringLiteral("Eins");
        s.volumeStep = 16;
        QTest::newRow("a frequency muted") << s << "Paused"
                                           << "/net/zyn/wavedeck/frequency/101100"
                                           << "Eins" << 1.0;
    }
    void mprisState()
    {
        QFETCH(TRemoteStatus, status);
        QFETCH(QString, playback);
        QFETCH(QString, trackId);
        QFETCH(QString, title);
        QFETCH(double, volume);
        const platform::MprisState m = TMprisBridge::StateFor(status);
        QCOMPARE(m.playbackStatus, playback);
        QCOMPARE(m.trackId, trackId);
        QCOMPARE(m.title, title);
        QCOMPARE(m.volume, volume);
        QCOMPARE(m.frequencyMHz, std::round(status.frequency * 1000) / 1000);
    }

    // The media keys as commands, a volume asked for as steps, each change shown.
    void bridgeCarriesTheMediaKeys()
    {
        // The bus and the target are declared before the bridge, so they are destroyed after it.
        platform::MediaPlayerBusFake bus;
        TRemoteTargetScript target;
        TMprisBridge bridge(bus, target);
        QString why;
        QVERIFY(bridge.Start(&why));
        QCOMPARE(bus.name(), QStringLiteral("wavedeck"));
        // Start publishes the present state once, so that the bus has something to show before the
        // first change.
        QCOMPARE(bus.published().size(), 1);

        emit bus.nextRequested();
        emit bus.previousRequested();
        emit bus.playRequested();
        emit bus.pauseRequested();
        emit bus.stopRequested();
        emit bus.playPauseRequested();
        emit bus.raiseRequested(); // the window's, not the radio's
        emit bus.quitRequested();
        // Eight signals give six commands: raise and quit add none. Pause and stop both mute, and
        // play unmutes, as the radio has no playback to halt.
        QCOMPARE(target.verbs(), (QList<TRemoteVerb>{TRemoteVerb::Next, TRemoteVerb::Previous,
                                                     TRemoteVerb::Unmute, TRemoteVerb::Mute,
                                                     TRemoteVerb::Mute, TRemoteVerb::ToggleMute}));

        target.commands.clear();
        emit bus.volumeRequested(0.75); // from the middle, 8 of 16: four steps up
        QCOMPARE(target.verbs(), QList<TRemoteVerb>(4, TRemoteVerb::VolumeUp));
        target.commands.clear();
        // The scripted target took the four steps up, so it stands at 12 and needs twelve steps
        // down to reach 0.
        emit bus.volumeRequested(0.0);
        QCOMPARE(target.verbs(), QList<TRemoteVerb>(12, TRemoteVerb::VolumeDown));
        target.commands.clear();
        // 0.01 of 16 steps is 0.16, which rounds to 0, the step already set.
        emit bus.volumeRequested(0.01); // rounds to where it is
        QVERIFY(target.commands.isEmpty());

        // The status is changed directly, without a command, so the bridge can learn of it only
        // through StatusChanged.
        target.status.frequency = 101.1;
        target.status.preset = 0;
        emit target.StatusChanged();
        QCOMPARE(bus.published().last(), TMprisBridge::StateFor(target.status));
    }

    void bridgeWithoutABus()
    {
        platform::MediaPlayerBusFake bus;
        // Must come before Start, which is where the missing bus is reported.
        bus.setReachable(false);
        TRemoteTargetScript target;
        TMprisBridge bridge(bus, target);
        QString why;
        QVERIFY(!bridge.Start(&why));
        QVERIFY(!why.isEmpty());
        // After a failed Start a change of status must pass without anything being published.
        emit target.StatusChanged();
        QVERIFY(bus.published().isEmpty());
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestRemote)
#include "tst_remote.moc"
