// Thirty days of running on the fake clock: the 500 ms tick throughout, the alarm every morning,
// and every hour a preset stored and a scan run, with the real settings file underneath. The
// alarm goes off once a day at its moment, every scan ends at a station, and the process's
// resident memory at the end is what it was after the first day.
#include "FileMainFixture.h"

#include "alarm/AlarmClock.h"
#include "alarm/DateTime.h"
#include "controls/LCD_Lab.h"
#include "controls/Label.h"
#include "controls/Stereo.h"
#include "platform/settings/JsonFileBacking.h"
#include "tuner/Tuner.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define WD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WD_SANITIZED 1
#endif
#endif

namespace
{

constexpr qint64 kTickMs = 500;
constexpr qint64 kHourMs = 3600 * 1000;

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

// The window on the real settings file, with the stations the soak tunes between.
struct SoakFixture : FileMainFixture {
    SoakFixture() : FileMainFixture({88.3, 95.8, 101.1, 104.2, 107.3}) {}
};

// The message loop's two timers on the fake clock: the window's tick every 500 ms and the alarm
// clock's checks when they are due. A handler that blocks (a tuning sleeps on the fake clock)
// delays the next tick as the loop would, without piling ticks up.
class Loop
{
public:
    Loop(SoakFixture& f, TfrmMain& w) : m_f(f), m_w(w)
    {
        m_nextTick = now() + kTickMs;
        armAlarmDue();
    }

    qint64 now() const { return m_f.clock.tickCount(); }
    quint64 ticks() const { return m_ticks; }

    void runFor(qint64 ms)
    {
        const qint64 until = now() + ms;
        for (;;) {
            const qint64 next = m_alarmDue >= 0 ? std::min(m_nextTick, m_alarmDue) : m_nextTick;
            if (next > until) break;
            if (next > now()) m_f.clock.advance(next - now());
            if (next == m_alarmDue) {
                m_w.AlarmClock->Check();
                armAlarmDue();
            } else {
                m_w.TimerTimer();
                ++m_ticks;
                m_nextTick = std::max(m_nextTick + kTickMs, now());
            }
        }
        if (until > now()) m_f.clock.advance(until - now());
    }

    // After anything that may have armed the alarm clock.
    void armAlarmDue()
    {
        const int in = m_w.AlarmClock->nextCheckInMs();
        m_alarmDue = in < 0 ? -1 : now() + in;
    }

private:
    SoakFixture& m_f;
    TfrmMain& m_w;
    qint64 m_nextTick = 0;
    qint64 m_alarmDue = -1;
    quint64 m_ticks = 0;
};

int soakDays()
{
    const int asked = qEnvironmentVariableIntValue("WAVEDECK_SOAK_DAYS");
    if (asked > 0) return asked;
#ifdef WD_SANITIZED
    // Several times slower under the sanitizers, which look for leaks and faults, not for
    // growth; a few days run every path many times over.
    return 3;
#else
    return 30;
#endif
}

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT
private slots:
    void thirtyDays()
    {
        SoakFixture f;
        f.clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(0, 30)));
        {
            platform::JsonFileBacking seed(f.dir.path(), f.clock);
            seed.write(MainFixture::kKey, QStringLiteral("AlarmActive"), TValue(1));
            seed.write(MainFixture::kKey, QStringLiteral("AlarmTime"), TValue("7:00:00 AM"));
            seed.write(MainFixture::kKey, QStringLiteral("AlarmFreq"), TValue(" 95.800"));
        }
        TfrmMain& w = f.startOnFile();
        QVERIFY(w.AlarmState.FAlarmActive);
        QVERIFY(f.dialogs.messages.isEmpty());

        QSignalSpy wentOff(w.AlarmClock, &TAlarmClock::OnTimer);
        QList<QDateTime> alarmMoments;
        connect(w.AlarmClock, &TAlarmClock::OnTimer, this, [&] { alarmMoments << f.clock.now(); });

        Loop loop(f, w);
        const int days = soakDays();
        int scans = 0;
        qint64 rssAfterDayOne = -1;
        for (int hour = 0; hour < days * 24; ++hour) {
            // A quarter past: hold a preset button past its store time and let go.
            loop.runFor(15 * 60 * 1000);
            const int n = hour % 16 + 1;
            const QString before = w.LEDFreq->Caption();
            w.StereoButton1MouseDown(w.StereoButton(n));
            loop.runFor(1200);
            w.StereoButton1MouseUp(w.StereoButton(n));
            QCOMPARE(w.StereoButton(n)->Hint(), before);
            QCOMPARE(f.json.read(MainFixture::kKey)->value(QStringLiteral("Preset%1").arg(n)),
                     TValue(before));

            // Then a scan up, which must end at the next station well within the hour.
            w.btnScanUpClick();
            QCOMPARE(w.ScanLight->Tag(), 2);
            qint64 scanned = 0;
            while (w.ScanLight->Tag() != 0 && scanned < 20 * 60 * 1000) {
                loop.runFor(kTickMs);
                scanned += kTickMs;
            }
            QVERIFY2(w.ScanLight->Tag() == 0,
                     qPrintable(QStringLiteral("scan %1 did not end").arg(scans)));
            QVERIFY2(w.Tuner->Stereo(), qPrintable(w.LEDFreq->Caption()));
            ++scans;

            // The rest of the hour. The recording bus keeps every port access: only the
            // program's memory is to be measured.
            loop.runFor(kHourMs - 15 * 60 * 1000 - 1200 - scanned);
            f.bus.clear();
            if (hour == 23) rssAfterDayOne = residentBytes();
        }

        QCOMPARE(scans, days * 24);
        QCOMPARE(wentOff.count(), days);
        for (int d = 0; d < days; ++d) {
            const QDateTime at = alarmMoments.value(d);
            QCOMPARE(at.date(), QDate(2026, 3, 2).addDays(d));
            QVERIFY2(at.time() > QTime(7, 0) && at.time() <= QTime(7, 0, 1),
                     qPrintable(at.toString(Qt::ISODateWithMs)));
        }
        // Still armed for the next morning.
        QVERIFY(w.AlarmClock->Enabled());
        QCOMPARE(ToQDateTime(w.AlarmClock->Alarm()),
                 QDateTime(QDate(2026, 3, 2).addDays(days), QTime(7, 0)));
        if (days >= 30)
            QVERIFY2(loop.ticks() > 5'000'000, qPrintable(QString::number(loop.ticks())));

#ifdef WD_SANITIZED
        qInfo("resident memory is not compared under the sanitizers, whose quarantine grows it");
#else
        const qint64 rssAtEnd = residentBytes();
        qInfo("%llu ticks; resident memory %lld KB after day 1, %lld KB at the end",
              static_cast<unsigned long long>(loop.ticks()), rssAfterDayOne / 1024,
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
