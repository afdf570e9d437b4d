// Thirty days of running on the fake clock with the real settings file underneath, once on the
// port card and once on a V4L2 radio whose stations send their names and texts over RDS. The
// window's own tick wakes only when something is due, and the fake clock's loop drives it and
// the alarm clock's wake-ups as the event loop would. Every morning the alarm; every hour a preset
// stored, a scan, and remote commands through the single-instance channel's handler and the
// media-player adaptor; every night a band fill for the presets. The alarm goes off once a day at
// its moment, every scan and fill ends, every command is answered, station names come after each
// tuning, go at the next and are stored with the presets; at the end of every day the window holds
// as many objects, wake-ups and threads as after the first, and the process's resident memory at
// the end is what it was after the first day.
#include "FileMainFixture.h"

#include "alarm/AlarmClock.h"
#include "alarm/DateTime.h"
#include "controls/LCD_Lab.h"
#include "controls/Label.h"
#include "controls/Stereo.h"
#include "fakes/RdsSourceScript.h"
#include "fakes/SingleInstanceFake.h"
#include "fakes/V4l2NodesScript.h"
#include "platform/dbus/MprisPlayerAdaptor.h"
#include "platform/dbus/MprisSessionBus.h"
#include "platform/settings/JsonFileBacking.h"
#include "presets/form/frm_PresetOffer.h"
#include "presets/window/BandFill.h"
#include "radio/DueTimer.h"
#include "rds/RdsGroups.h"
#include "remote/MprisBridge.h"
#include "remote/RemoteWire.h"
#include "remote/window/MainRemote.h"
#include "tuner/Frequency.h"
#include "tuner/V4l2Tuner.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <thread>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define WD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WD_SANITIZED 1
#endif
#endif

using remote_wire::TReply;

namespace
{

constexpr qint64 kMinuteMs = 60 * 1000;
constexpr qint64 kHourMs = 60 * kMinuteMs;

// The band's stations, with what each sends over RDS on the V4L2 radio.
struct Station {
    double mhz;
    QString name;
    QString text;
};
const QList<Station>& stations()
{
    static const QList<Station> all{
        {88.3, QStringLiteral("ALPHA"), QStringLiteral("Alpha: the morning news at seven")},
        {95.8, QStringLiteral("BRAVO FM"), QStringLiteral("Bravo FM wakes you up")},
        {101.1, QStringLiteral("CITY 101"), QStringLiteral("Traffic on the ring road")},
        {104.2, QStringLiteral("DELTA"), QStringLiteral("Now: a song, then the weather")},
        {107.3, QStringLiteral("ECHO"), QStringLiteral("Echo plays the night through")},
    };
    return all;
}
QList<double> stationFrequencies()
{
    QList<double> out;
    for (const Station& s : stations())
        out << s.mhz;
    return out;
}
const Station* stationAt(double mhz)
{
    for (const Station& s : stations())
        if (std::abs(s.mhz - mhz) < 0.001) return &s;
    return nullptr;
}

quint32 units(double mhz)
{
    return quint32(std::llround(mhz * 16000.0));
}

// A stick that seeks by itself and gives RDS: the kind the soak's second half runs on.
platform::V4l2RadioProfile rdsStick()
{
    platform::V4l2RadioProfile p;
    p.driver = "si470x";
    p.card = "Scripted FM with RDS";
    p.deviceCaps = V4L2_CAP_TUNER | V4L2_CAP_RADIO | V4L2_CAP_READWRITE | V4L2_CAP_RDS_CAPTURE |
                   V4L2_CAP_HW_FREQ_SEEK;
    p.tunerCaps = V4L2_TUNER_CAP_LOW | V4L2_TUNER_CAP_STEREO | V4L2_TUNER_CAP_RDS |
                  V4L2_TUNER_CAP_HWSEEK_BOUNDED | V4L2_TUNER_CAP_HWSEEK_WRAP;
    p.powerOn = units(101.1);
    for (const Station& s : stations())
        p.stations.push_back({units(s.mhz), 0xFFFF, true});
    return p;
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

qsizetype threadCount()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("Threads:")) return line.mid(8).trimmed().toLongLong();
    return -1;
}

int soakDays()
{
    const int asked = qEnvironmentVariableIntValue("WAVEDECK_SOAK_DAYS");
    if (asked > 0) return asked;
#ifdef WD_SANITIZED
    // Twice as slow under the sanitizers, which run beside the whole suite and look for leaks
    // and faults, not for growth: ten days run every path many times over, and long enough for
    // the days to repeat.
    return 10;
#else
    return 30;
#endif
}

// The window on the real settings file, on the port card's simulation or on a scripted V4L2
// radio opened as main() opens one.
struct SoakFixture : FileMainFixture {
    explicit SoakFixture(bool v4l2) : FileMainFixture(stationFrequencies())
    {
        if (!v4l2) return;
        stick = nodes.add(QStringLiteral("/dev/radio0"), rdsStick());
        stick->setRds(rds);
        fileServices.createTuner = [this]() -> std::unique_ptr<TTunerDevice> {
            return std::move(TV4l2Tuner::open(nodes, clock, QString()).tuner);
        };
    }
    // The window holds the radio, which holds handles on the scripted device.
    ~SoakFixture() { form.reset(); }

    platform::V4l2NodesScript nodes;
    std::shared_ptr<platform::V4l2ScriptedRadio> stick;
    std::shared_ptr<RdsSourceScript> rds = std::make_shared<RdsSourceScript>();
};

// The remotes as main() connects them: the single-instance channel's lines answered by the
// window's remote target, and the media-player bus with its Player adaptor, called in-process
// on a bus that was never started (nothing reaches a session bus).
struct Remotes {
    explicit Remotes(TfrmMain& w) : remote(w), bridge(mpris, remote)
    {
        player = new platform::MprisPlayerAdaptor(&exported, mpris);
        channel.acquire(QStringLiteral("wavedeck"));
        channel.setRequestHandler(remote_wire::RequestPrefix(),
                                  [this](const QByteArray& line) { return remote.Answer(line); });
        channel.listen();
    }

    // A command through the channel, as a later copy sends it: its decoded reply, if any.
    std::optional<TReply> send(TRemoteVerb verb, double mhz = 0.0, int preset = 0)
    {
        TRemoteCommand command;
        command.verb = verb;
        command.mhz = mhz;
        command.preset = preset;
        const std::optional<QByteArray> line = channel.deliver(remote_wire::EncodeRequest(command));
        if (!line) return std::nullopt;
        return remote_wire::DecodeReply(*line);
    }

    TMainRemote remote;
    platform::MprisSessionBus mpris;
    TMprisBridge bridge;
    QObject exported;
    platform::MprisPlayerAdaptor* player = nullptr; // owned by exported
    platform::SingleInstanceFake channel;
};

// What the window holds at the end of a day, which must not grow from one day to the next.
struct Holdings {
    qsizetype windowObjects = 0;
    qsizetype tunerObjects = 0;
    qsizetype widgets = 0;
    int pendingWakeUps = 0;
    qsizetype threads = 0;
    QString text() const
    {
        return QStringLiteral("%1 window objects, %2 tuner objects, %3 widgets, %4 wake-ups "
                              "pending, %5 threads")
            .arg(windowObjects)
            .arg(tunerObjects)
            .arg(widgets)
            .arg(pendingWakeUps)
            .arg(threads);
    }
};

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

    SoakFixture* f = nullptr;
    TfrmMain* w = nullptr;
    Remotes* r = nullptr;
    bool rds = false;
    int fillsOffered = 0;
    const Station* heard = nullptr; // the station whose name came last

    quint64 now() const { return f->clock.tickCount(); }

    // The V4L2 tuner's once-a-second look at its device, on the fake clock.
    void runDeviceWatch(QTimer* watch, quint64 at)
    {
        f->clock.at(at, [this, watch, at] {
            runDeviceWatch(watch, at + quint64(watch->interval()));
            QMetaObject::invokeMethod(watch, "timeout", Qt::DirectConnection);
        });
    }

    // The event loop for what comes from the radio's threads (a seek's end, a name decoded):
    // until pred holds, or for ten seconds of real time, which no answer takes.
    bool waitForThreads(const std::function<bool()>& pred)
    {
        const QDeadlineTimer deadline(10000);
        while (!pred()) {
            if (deadline.hasExpired()) return false;
            // Wakes the wait should nothing come.
            QTimer guard;
            guard.setSingleShot(true);
            guard.start(int(std::max<qint64>(1, deadline.remainingTime())));
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

    bool busy() const
    {
        return w->ScanLight->Tag() != 0 || w->Tuner->Seeking() ||
               (w->BandFill && w->BandFill->Active);
    }

    // The loop until a scan or a fill is over, at most bound ms of fake time: the fake clock's
    // wake-ups, the fill's steps as its zero-interval timer brings them, a seek's answer.
    bool settle(qint64 boundMs)
    {
        const quint64 until = now() + quint64(boundMs);
        while (busy()) {
            if (now() >= until) return false;
            if (w->Tuner->Seeking()) {
                if (!waitForThreads([this] { return !w->Tuner->Seeking(); })) return false;
            } else if (w->BandFill && w->BandFill->Active && !w->BandFill->Seeking) {
                w->BandFillStep();
                f->clock.runUntil(now());
            } else {
                f->clock.runUntil(now() + 500);
            }
        }
        return true;
    }

    void runTo(quint64 tick)
    {
        if (tick > now()) f->clock.runUntil(tick);
    }

    // The station tuned now sends its name and text; the name must reach the window and the
    // remotes. What the driver still held of the station left comes first, and must not be
    // taken for the new one's; the round comes twice, as it does on the air.
    void hearStation()
    {
        if (!rds) return;
        const Station* s = stationAt(w->Tuner->frequency());
        QVERIFY2(s, qPrintable(FrequencyText(w->Tuner->frequency())));
        if (w->StationName() == s->name && w->Tuner->StationText() == s->text) return;
        const auto roundOf = [](const Station& station) {
            return rds::stationRound(rds::piForFrequency(station.mhz), station.name, station.text);
        };
        QStringList named;
        const QMetaObject::Connection seen =
            connect(w->Tuner.get(), &TTunerDevice::StationTextChanged, this,
                    [&named](const QString& name) { named << name; });
        if (heard && heard != s) f->rds->push(roundOf(*heard) + roundOf(*heard));
        const QByteArray round = roundOf(*s);
        f->rds->push(round + round);
        f->rds->push(round + round);
        const bool arrived = waitForThreads(
            [&] { return w->StationName() == s->name && w->Tuner->StationText() == s->text; });
        disconnect(seen);
        QVERIFY2(arrived, qPrintable(QStringLiteral("%1: \"%2\", \"%3\"")
                                         .arg(s->name, w->StationName(), w->Tuner->StationText())));
        if (heard && heard != s)
            QVERIFY2(!named.contains(heard->name), qPrintable(named.join(QLatin1Char(','))));
        heard = s;
        // Every round read before the next tuning: one left unread would be the read the tuning
        // drops, in place of the leftovers the next station's hearing pushes.
        QVERIFY(f->rds->drained());
        QVERIFY2(w->windowTitle().contains(s->name), qPrintable(w->windowTitle()));
        QVERIFY2(f->tray.toolTip().contains(s->text), qPrintable(f->tray.toolTip()));
        QCOMPARE(r->remote.Status().station, s->name);
        QCOMPARE(r->mpris.state().title, s->name);
    }

    // Right after a tuning: nothing of the station left is shown.
    void nameGone()
    {
        if (!rds) return;
        QCOMPARE(w->StationName(), QString());
        QCOMPARE(w->windowTitle(), QStringLiteral("WAVEDECK"));
        QCOMPARE(f->tray.toolTip(), QStringLiteral("TrayIcon"));
    }

    QString expectedName() const
    {
        const Station* s = rds ? stationAt(w->Tuner->frequency()) : nullptr;
        return s ? s->name : QString();
    }

    QString storedValue(const QString& name) const
    {
        return f->json.read(MainFixture::kKey)->value(name).AsString();
    }

    // A quarter past: preset n held past its store time and let go.
    void storePreset(int n)
    {
        hearStation();
        const QString before = w->LEDFreq->Caption();
        const QString name = expectedName();
        w->StereoButton1MouseDown(w->StereoButton(n));
        runTo(now() + 1200);
        w->StereoButton1MouseUp(w->StereoButton(n));
        nameGone();
        QCOMPARE(w->StereoButton(n)->Hint(),
                 name.isEmpty() ? before : before + QStringLiteral(" — ") + name);
        QCOMPARE(storedValue(QStringLiteral("Preset%1").arg(n)), before);
        QCOMPARE(storedValue(QStringLiteral("PresetName%1").arg(n)), name);
        hearStation();
    }

    // Then a scan up, which must end at the next station well within the hour.
    void scanUp(int scan)
    {
        w->btnScanUpClick();
        nameGone();
        QVERIFY(w->ScanLight->Tag() != 0 || w->Tuner->Seeking());
        QVERIFY2(settle(20 * kMinuteMs),
                 qPrintable(QStringLiteral("scan %1 did not end").arg(scan)));
        QVERIFY2(w->Tuner->Stereo(), qPrintable(w->LEDFreq->Caption()));
        QVERIFY2(stationAt(w->Tuner->frequency()), qPrintable(w->LEDFreq->Caption()));
        hearStation();
    }

    // The status as the channel carries it: frequencies to the kHz.
    static bool sameStatus(const TRemoteStatus& a, const TRemoteStatus& b)
    {
        const auto near = [](double x, double y) { return std::abs(x - y) < 0.0005; };
        return near(a.frequency, b.frequency) && a.station == b.station && a.muted == b.muted &&
               a.stereo == b.stereo && a.preset == b.preset && a.alarmActive == b.alarmActive &&
               a.alarmTime == b.alarmTime && near(a.alarmFrequency, b.alarmFrequency) &&
               a.volumeStep == b.volumeStep;
    }

    // Empty for a reply that says the command was carried out; else what became of it.
    static QString unanswered(const std::optional<TReply>& reply)
    {
        if (!reply) return QStringLiteral("no reply");
        if (reply->kind != TReply::Kind::Ok) return QStringLiteral("refused: ") + reply->error;
        return QString();
    }

    // Twenty to: the remotes ask for the status, tune, recall a preset, mute and unmute
    // through the channel, then pause, play and go to the next preset through the adaptor.
    void remoteCommands(int hour)
    {
        std::optional<TReply> reply = r->send(TRemoteVerb::Status);
        QVERIFY2(unanswered(reply).isEmpty(), qPrintable("status: " + unanswered(reply)));
        QVERIFY(sameStatus(reply->status, r->remote.Status()));
        QCOMPARE(reply->status.frequency, w->Tuner->shownFrequency());
        QCOMPARE(reply->status.station, expectedName());

        const Station& to = stations().at((hour + 2) % stations().size());
        reply = r->send(TRemoteVerb::Tune, to.mhz);
        QVERIFY2(unanswered(reply).isEmpty(), qPrintable("tune: " + unanswered(reply)));
        QVERIFY(sameStatus(reply->status, r->remote.Status()));
        QCOMPARE(reply->status.frequency, to.mhz);
        QCOMPARE(reply->status.preset, 0);
        QCOMPARE(reply->status.station, QString());
        nameGone();
        hearStation();

        const int preset = (hour + 7) % 16 + 1;
        const double presetMHz = FrequencyFromText(w->Radio.Presets.at(size_t(preset)));
        reply = r->send(TRemoteVerb::Preset, 0.0, preset);
        QVERIFY2(unanswered(reply).isEmpty(), qPrintable("preset: " + unanswered(reply)));
        QVERIFY(sameStatus(reply->status, r->remote.Status()));
        QCOMPARE(reply->status.preset, preset);
        QCOMPARE(reply->status.frequency, presetMHz);
        nameGone();
        hearStation();

        reply = r->send(TRemoteVerb::Mute);
        QVERIFY2(unanswered(reply).isEmpty(), qPrintable("mute: " + unanswered(reply)));
        QVERIFY(sameStatus(reply->status, r->remote.Status()));
        QVERIFY(reply->status.muted);
        QVERIFY(w->Radio.Muted);
        if (f->stick) QVERIFY(f->stick->muted());
        QCOMPARE(r->mpris.state().playbackStatus, QStringLiteral("Paused"));
        reply = r->send(TRemoteVerb::Unmute);
        QVERIFY2(unanswered(reply).isEmpty(), qPrintable("unmute: " + unanswered(reply)));
        QVERIFY(sameStatus(reply->status, r->remote.Status()));
        QVERIFY(!reply->status.muted);
        QVERIFY(!w->Radio.Muted);
        if (f->stick) QVERIFY(!f->stick->muted());
        QCOMPARE(r->mpris.state().playbackStatus, QStringLiteral("Playing"));

        r->player->Pause();
        QVERIFY(w->Radio.Muted);
        QCOMPARE(r->mpris.state().playbackStatus, QStringLiteral("Paused"));
        r->player->Play();
        QVERIFY(!w->Radio.Muted);
        QCOMPARE(r->mpris.state().playbackStatus, QStringLiteral("Playing"));
        r->player->Next();
        const int lit = r->remote.Status().preset;
        QVERIFY(lit != 0);
        QCOMPARE(r->mpris.state().trackId, QStringLiteral("/net/zyn/wavedeck/preset/%1").arg(lit));
        QCOMPARE(r->mpris.state().frequencyMHz, std::round(w->Tuner->frequency() * 1000) / 1000);
        nameGone();
        hearStation();
    }

    // Twenty to four at night: the presets filled from a sweep of the band, all replaced.
    void fillPresets()
    {
        const QString before = w->LEDFreq->Caption();
        f->dialogs.onExec = [this](QDialog& dialog) {
            auto* offer = qobject_cast<TfrmPresetOffer*>(&dialog);
            if (!offer) return int(QDialog::Rejected);
            ++fillsOffered;
            offer->btnReplaceAll->click();
            return offer->result();
        };
        const int offeredBefore = fillsOffered;
        QVERIFY(w->FillPresets());
        nameGone();
        QVERIFY2(settle(30 * kMinuteMs), "the band fill did not end");
        QCOMPARE(fillsOffered, offeredBefore + 1);
        QCOMPARE(w->ScanLight->Tag(), 0);
        for (int n = 1; n <= stations().size(); ++n) {
            const QString text = FrequencyText(stations().at(n - 1).mhz);
            QCOMPARE(storedValue(QStringLiteral("Preset%1").arg(n)), text);
            QCOMPARE(w->Radio.Presets.at(size_t(n)), text);
        }
        QCOMPARE(w->LEDFreq->Caption(), before);
        hearStation();
    }

    Holdings holdings() const
    {
        Holdings h;
        h.windowObjects = w->findChildren<QObject*>().size();
        h.tunerObjects = w->Tuner->findChildren<QObject*>().size();
        h.widgets = QApplication::allWidgets().size();
        h.pendingWakeUps = f->clock.pendingWakeTimers();
        h.threads = threadCount();
        return h;
    }

private slots:
    void thirtyDays_data()
    {
        QTest::addColumn<bool>("v4l2");
        QTest::newRow("port card") << false;
        QTest::newRow("V4L2 radio with RDS") << true;
    }
    void thirtyDays()
    {
        QFETCH(bool, v4l2);
        SoakFixture fixture(v4l2);
        f = &fixture;
        rds = v4l2;
        fillsOffered = 0;
        heard = nullptr;
        f->clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(0, 30)));
        {
            platform::JsonFileBacking seed(f->dir.path(), f->clock);
            seed.write(MainFixture::kKey, QStringLiteral("AlarmActive"), TValue(1));
            seed.write(MainFixture::kKey, QStringLiteral("AlarmTime"), TValue("7:00:00 AM"));
            seed.write(MainFixture::kKey, QStringLiteral("AlarmFreq"), TValue(" 95.800"));
        }
        TfrmMain& window = f->startOnFile();
        w = &window;
        QVERIFY(w->AlarmState.FAlarmActive);
        QVERIFY(f->dialogs.messages.isEmpty());
        QCOMPARE(bool(f->stick), rds);
        Remotes remotes(window);
        r = &remotes;

        QSignalSpy wentOff(w->AlarmClock, &TAlarmClock::OnTimer);
        QList<QDateTime> alarmMoments;
        connect(w->AlarmClock, &TAlarmClock::OnTimer, this,
                [&] { alarmMoments << f->clock.now(); });
        quint64 minutes = 0, gridTicks = 0;
        connect(w->Timer, &TDueTimer::minuteTurned, this, [&] { ++minutes; });
        connect(w->Timer, &TDueTimer::timeout, this, [&] { ++gridTicks; });

        if (rds) {
            auto* watch = w->Tuner->findChild<QTimer*>();
            QVERIFY(watch);
            runDeviceWatch(watch, now() + quint64(watch->interval()));
        }
        hearStation();

        const int days = soakDays();
        int scans = 0;
        [[maybe_unused]] qint64 rssAfterDayOne = -1; // compared only without the sanitizers
        Holdings dayOne;
        QList<quint64> ticksPerDay, wakeUpsPerDay;
        QList<qint64> rssPerDay;
        quint64 dayTicks = 0;
        int dayWakeUps = f->clock.wakeUps();
        const quint64 start = now();
        for (int hour = 0; hour < days * 24; ++hour) {
            const quint64 hourStart = start + quint64(hour) * kHourMs;
            runTo(hourStart + 15 * kMinuteMs);
            storePreset(hour % 16 + 1);
            if (QTest::currentTestFailed()) return;
            scanUp(scans++);
            if (QTest::currentTestFailed()) return;
            runTo(hourStart + 40 * kMinuteMs);
            hearStation();
            remoteCommands(hour);
            if (QTest::currentTestFailed()) return;
            if (hour % 24 == 3) {
                fillPresets();
                if (QTest::currentTestFailed()) return;
            }
            runTo(hourStart + kHourMs);
            // What the loop would deliver besides: posted events, deferred deletions.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            // The fakes keep every access; only the program's memory is to be measured.
            f->bus.clear();
            f->tray.forgetChanges();
            if (f->stick) f->stick->forget();

            if (hour % 24 != 23) continue;
            ticksPerDay << gridTicks - dayTicks;
            wakeUpsPerDay << quint64(f->clock.wakeUps() - dayWakeUps);
            dayTicks = gridTicks;
            dayWakeUps = f->clock.wakeUps();
            rssPerDay << residentBytes() / 1024;
            Holdings h = holdings();
            if (hour == 23) {
                rssAfterDayOne = residentBytes();
                dayOne = h;
                continue;
            }
            // A seek's thread may still be on its way out after its answer came.
            const QDeadlineTimer threadsGo(2000);
            while (h.threads > dayOne.threads && !threadsGo.hasExpired()) {
                std::this_thread::yield();
                h.threads = threadCount();
            }
            QVERIFY2(h.windowObjects == dayOne.windowObjects &&
                         h.tunerObjects == dayOne.tunerObjects && h.widgets == dayOne.widgets &&
                         h.pendingWakeUps == dayOne.pendingWakeUps && h.threads <= dayOne.threads,
                     qPrintable(QStringLiteral("day %1: %2; after day 1: %3")
                                    .arg(hour / 24 + 1)
                                    .arg(h.text(), dayOne.text())));
        }

        QCOMPARE(scans, days * 24);
        QCOMPARE(fillsOffered, days);
        QCOMPARE(wentOff.count(), days);
        for (int d = 0; d < days; ++d) {
            const QDateTime at = alarmMoments.value(d);
            QCOMPARE(at.date(), QDate(2026, 3, 2).addDays(d));
            QVERIFY2(at.time() > QTime(7, 0) && at.time() <= QTime(7, 0, 1),
                     qPrintable(at.toString(Qt::ISODateWithMs)));
        }
        // Still armed for the next morning.
        QVERIFY(w->AlarmClock->Enabled());
        QCOMPARE(ToQDateTime(w->AlarmClock->Alarm()),
                 QDateTime(QDate(2026, 3, 2).addDays(days), QTime(7, 0)));
        // The tick woke for every minute of the month, and between the duties it sleeps.
        QCOMPARE(minutes, quint64(days) * 24 * 60);
        QCOMPARE(w->LEDClock->Caption(), QStringLiteral("12:30 AM"));
        QVERIFY(!w->Timer->gridArmed());
        qInfo() << "grid ticks per day" << ticksPerDay << "wake-ups per day" << wakeUpsPerDay
                << "resident KB per day" << rssPerDay;
        // The presets' sixteen and the stations' five make the days repeat from the fourth on,
        // two by two: a wake-up that comes back once more every day shows as a difference.
        for (int d = 5; d < days; ++d) {
            QVERIFY2(wakeUpsPerDay.at(d) == wakeUpsPerDay.at(d - 2) &&
                         ticksPerDay.at(d) == ticksPerDay.at(d - 2),
                     qPrintable(QStringLiteral("day %1: %2 wake-ups and %3 ticks, day %4: %5 and "
                                               "%6")
                                    .arg(d + 1)
                                    .arg(wakeUpsPerDay.at(d))
                                    .arg(ticksPerDay.at(d))
                                    .arg(d - 1)
                                    .arg(wakeUpsPerDay.at(d - 2))
                                    .arg(ticksPerDay.at(d - 2))));
        }

#ifdef WD_SANITIZED
        qInfo("resident memory is not compared under the sanitizers, whose quarantine grows it");
#else
        const qint64 rssAtEnd = residentBytes();
        qInfo("resident memory %lld KB after day 1, %lld KB at the end", rssAfterDayOne / 1024,
              rssAtEnd / 1024);
        QVERIFY(rssAfterDayOne > 0 && rssAtEnd > 0);
        QVERIFY2(rssAtEnd - rssAfterDayOne <= 2 * 1024 * 1024,
                 qPrintable(QStringLiteral("%1 KB after day 1, %2 KB at the end")
                                .arg(rssAfterDayOne / 1024)
                                .arg(rssAtEnd / 1024)));
#endif
    }
};

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
