// The tick that wakes only when something is due, on a main window over fake services: the same
// sessions run through a tick that fires every 500 ms, as a plain periodic timer does, and
// through the window's own tick, and what reaches the card and the panel must not differ.
#include "MainFixture.h"
#include "RadioTestSupport.h"

#include "alarm/AlarmClock.h"
#include "controls/HyperLabel.h"
#include "radio/DueTimer.h"

#include <QRegularExpression>
#include <QTest>
#include <functional>

using namespace radiotest;

namespace
{

// What the card was sent and what the panel showed, each with the fake clock's tick (ms since the
// window was made) at which it happened.
class Trace
{
public:
    Trace(MainFixture& f, quint64 origin) : m_f(f), m_origin(origin)
    {
        f.clock.setObserver([this] { look(); });
        f.bus.setObserver([this] { look(); });
    }
    ~Trace()
    {
        m_f.clock.setObserver({});
        m_f.bus.setObserver({});
    }

    void look()
    {
        const qint64 at = qint64(m_f.clock.tickCount() - m_origin);
        const auto& accesses = m_f.bus.accesses();
        for (; m_seen < accesses.size(); ++m_seen)
            if (accesses[m_seen].kind != platform::RecordingBus::Access::Kind::Sleep)
                m_lines << QStringLiteral("%1 %2").arg(at).arg(traceLine(accesses[m_seen]));
        if (!m_f.form) return;
        const QString panel = panelText(*m_f.form);
        if (panel == m_panel) return;
        m_panel = panel;
        // A state that the next one replaced at the same moment, with nothing sent to the card
        // between, was never on the screen: two events at one tick are one change to the eye.
        const QString line = QStringLiteral("%1 panel %2").arg(at).arg(panel);
        if (!m_lines.isEmpty() && m_lines.last().startsWith(QStringLiteral("%1 panel ").arg(at)))
            m_lines.last() = line;
        else
            m_lines << line;
    }

    // The lines about the panel alone.
    QStringList panelLines() const { return m_lines.filter(QStringLiteral(" panel ")); }
    const QStringList& lines() const { return m_lines; }

    static QString panelText(const TfrmMain& w)
    {
        QStringList lamps;
        for (int n : litLamps(w))
            lamps << QString::number(n);
        return QStringLiteral("clock=%1 freq=%2 scan=%3 st=%4 mute=%5 alarm=%6 lamps=%7")
            .arg(w.LEDClock->Caption(), w.LEDFreq->Caption())
            .arg(scanLampLit(w))
            .arg(stereoLampLit(w))
            .arg(muteLabelShown(w))
            .arg(w.lblAlarmClock->ColorLeave() == w.LEDClock->PixelOn())
            .arg(lamps.join(QLatin1Char(',')));
    }

private:
    MainFixture& m_f;
    quint64 m_origin;
    qsizetype m_seen = 0;
    QString m_panel;
    QStringList m_lines;
};

enum class TickKind { Every500, DueOnly };

// A session on a fresh window: the steps at their times (ms after the window was made), run to
// `until` with the chosen tick. The alarm's own timer runs its checks on the fake clock as it arms
// them, in both.
struct Session {
    struct Step {
        qint64 at;
        std::function<void(TfrmMain&)> input;
    };

    QList<Step> steps;
    qint64 until = 0;
    std::function<void(MainFixture&)> prepare;
    QTime startAt = QTime(7, 30);

    // The trace, and the wake-ups the fake clock delivered.
    QStringList run(TickKind kind, int* wakeUps = nullptr, quint64* originOut = nullptr) const
    {
        MainFixture f(QList<double>{88.3, 95.8, 101.1, 104.2, 107.3});
        f.clock.setNow(QDateTime(QDate(2026, 3, 2), startAt));
        if (prepare) prepare(f);
        const quint64 origin = f.clock.tickCount();
        if (originOut) *originOut = origin;
        Trace trace(f, origin);
        TfrmMain& w = f.start();
        trace.look();
        if (kind == TickKind::Every500) {
            w.Timer->stop();
            every500(f, w, origin + 500);
        }
        for (const Step& s : steps)
            f.clock.at(origin + quint64(s.at), [&w, input = s.input] { input(w); });
        f.clock.runUntil(origin + quint64(until));
        if (wakeUps) *wakeUps = f.clock.wakeUps();
        return trace.lines();
    }

    // A periodic timer as the event loop runs one: the next timeout follows the one due, or
    // comes an interval after now when that has passed already; one that is late fires once.
    static void every500(MainFixture& f, TfrmMain& w, quint64 due)
    {
        f.clock.at(due, [&f, &w, due] {
            quint64 next = due + 500;
            if (next < f.clock.tickCount()) next = f.clock.tickCount() + 500;
            every500(f, w, next);
            w.TimerTimer();
        });
    }
};

void press(TfrmMain& w, int preset)
{
    w.StereoButton1MouseDown(w.StereoButton(preset));
}
void release(TfrmMain& w, int preset)
{
    w.StereoButton1MouseUp(w.StereoButton(preset));
}
void key(TfrmMain& w, char c)
{
    QChar k = QLatin1Char(c);
    w.FormKeyPress(k);
}

// Three minutes of use: holds, a recall by two digits, a lone digit's time-out, scans (one across
// a minute's turn), the alarm going off while nothing else is due, and a digit waiting when the
// minute turns. The window is made at 07:30:00.000, so the grid meets the minute's turn.
Session threeMinutes()
{
    Session s;
    s.prepare = [](MainFixture& f) {
        f.store("AlarmActive", 1);
        f.store("AlarmTime", "7:32:00 AM");
        f.store("AlarmFreq", " 95.800");
        f.store("Preset1", " 88.300");
        f.store("Preset14", "107.300");
    };
    s.steps = {
        {1130, [](TfrmMain& w) { press(w, 3); }},    // held through two ticks: stored
        {2770, [](TfrmMain& w) { release(w, 3); }},  // recalled on release
        {4210, [](TfrmMain& w) { key(w, '1'); }},    // times out: preset 1
        {7320, [](TfrmMain& w) { key(w, '1'); }},    // "14" before the time-out
        {7610, [](TfrmMain& w) { key(w, '4'); }},    //
        {9990, [](TfrmMain& w) { press(w, 5); }},    // released before the store
        {10300, [](TfrmMain& w) { release(w, 5); }}, //
        {20075, [](TfrmMain& w) { w.btnScanUpClick(); }},
        {52040, [](TfrmMain& w) { w.btnScanDownClick(); }}, // runs across 07:31:00
        {83500, [](TfrmMain& w) { press(w, 7); }},          // on a grid point
        {85000, [](TfrmMain& w) { release(w, 7); }},
        {179800, [](TfrmMain& w) { key(w, '1'); }}, // waiting at 07:33:00
    };
    s.until = 185000;
    return s;
}

QStringList without(const QStringList& lines, const QString& part)
{
    QStringList out;
    for (const QString& l : lines)
        if (!l.contains(part)) out << l;
    return out;
}

// The panel's lines, with the clock's text taken out, and the card's.
QStringList withoutClock(const QStringList& lines)
{
    QStringList out;
    QString last;
    for (QString l : lines) {
        l.replace(QRegularExpression(QStringLiteral("clock=[^ ]+ [AP]M ")), QString());
        l.replace(QRegularExpression(QStringLiteral("clock=01:01:01 PM ")), QString());
        const QString body = l.section(QLatin1Char(' '), 1);
        if (l.contains(QStringLiteral(" panel ")) && body == last) continue;
        if (l.contains(QStringLiteral(" panel "))) last = body;
        out << l;
    }
    return out;
}

// The times at which the clock's text changed, and to what.
QStringList clockChanges(const QStringList& lines)
{
    QStringList out;
    QString shown;
    static const QRegularExpression clock(QStringLiteral("clock=([^ ]+ [AP]M)"));
    for (const QString& l : lines) {
        const auto m = clock.match(l);
        if (!m.hasMatch() || m.captured(1) == shown ||
            m.captured(1) == QLatin1String("01:01:01 PM"))
            continue;
        shown = m.captured(1);
        out << l.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') + shown;
    }
    return out;
}

} // namespace

class TestDueTick : public QObject
{
    Q_OBJECT
private slots:
    // The same session through both ticks: every byte to the card and every change of the panel
    // at the same moment.
    void theDueOnlyTickDoesWhatTheEvery500TickDoes()
    {
        const Session s = threeMinutes();
        int every500Wakes = 0, dueWakes = 0;
        const QStringList reference = s.run(TickKind::Every500, &every500Wakes);
        const QStringList due = s.run(TickKind::DueOnly, &dueWakes);
        if (qEnvironmentVariableIsSet("WD_PRINT_TRACE")) qInfo().noquote() << reference.join('\n');
        // The session must have done what it is about, or the comparison shows nothing.
        QVERIFY(!reference.filter(QStringLiteral("lamps=3")).isEmpty());
        QVERIFY(!reference.filter(QStringLiteral("clock=07:31 AM")).isEmpty());
        QVERIFY(!reference.filter(QStringLiteral("clock=07:33 AM")).isEmpty());
        QVERIFY(!reference.filter(QStringLiteral("freq= 95.800")).isEmpty());
        QVERIFY(!reference.filter(QStringLiteral("scan=1")).isEmpty());
        for (int i = 0; i < std::min(reference.size(), due.size()); ++i)
            QCOMPARE(due.at(i), reference.at(i));
        QCOMPARE(due.size(), reference.size());
        qInfo("wake-ups: %d due-only, %d every 500 ms", dueWakes, every500Wakes);
        // And for far fewer wake-ups: the reference's 370 ticks against the duties' own.
        QVERIFY2(dueWakes < every500Wakes / 2,
                 qPrintable(QStringLiteral("%1 against %2").arg(dueWakes).arg(every500Wakes)));
    }

    // Left alone, the window wakes for its first tick and then once a minute, on the minute,
    // wherever the minute falls on the grid; the every-500 tick shows the minute up to 500 ms
    // late.
    void aloneItWakesOnceAMinuteOnTheMinute_data()
    {
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QStringList>("every500Changes");
        QTest::newRow("on the grid")
            << QTime(7, 30) << QStringList{"500 07:30 AM", "60000 07:31 AM", "120000 07:32 AM"}
            << QStringList{"500 07:30 AM", "60000 07:31 AM", "120000 07:32 AM"};
        QTest::newRow("250 ms off")
            << QTime(7, 30, 0, 250)
            << QStringList{"500 07:30 AM", "59750 07:31 AM", "119750 07:32 AM"}
            << QStringList{"500 07:30 AM", "60000 07:31 AM", "120000 07:32 AM"};
        QTest::newRow("1 ms after a grid point")
            << QTime(7, 30, 0, 499)
            << QStringList{"500 07:30 AM", "59501 07:31 AM", "119501 07:32 AM"}
            << QStringList{"500 07:30 AM", "60000 07:31 AM", "120000 07:32 AM"};
        QTest::newRow("before midnight")
            << QTime(23, 59, 30, 100)
            << QStringList{"500 11:59 PM", "29900 12:00 AM", "89900 12:01 AM"}
            << QStringList{"500 11:59 PM", "30000 12:00 AM", "90000 12:01 AM"};
    }
    void aloneItWakesOnceAMinuteOnTheMinute()
    {
        QFETCH(QTime, start);
        QFETCH(QStringList, changes);
        QFETCH(QStringList, every500Changes);
        Session s;
        s.startAt = start;
        s.until = 120000 + 999;
        int wakes = 0, every500Wakes = 0;
        const QStringList due = s.run(TickKind::DueOnly, &wakes);
        const QStringList reference = s.run(TickKind::Every500, &every500Wakes);
        QCOMPARE(clockChanges(due), changes);
        QCOMPARE(clockChanges(reference), every500Changes);
        // The first tick and two minutes; against 241 ticks.
        QCOMPARE(wakes, 3);
        QCOMPARE(every500Wakes, 241);
        QCOMPARE(withoutClock(due), withoutClock(reference));
    }

    // An input that starts a duty while the tick sleeps: the duty's ticks come on the grid's
    // points, as they come every 500 ms, whether the input falls just after a point, just before
    // one or on one.
    void anInputDuringTheSleepRejoinsTheGrid_data()
    {
        QTest::addColumn<qint64>("at");
        QTest::addColumn<int>("duty");
        for (qint64 at : {37001, 37499, 37500, 37250}) {
            QTest::addRow("hold at %lld", at) << at << 0;
            QTest::addRow("digit at %lld", at) << at << 1;
            QTest::addRow("scan at %lld", at) << at << 2;
        }
    }
    void anInputDuringTheSleepRejoinsTheGrid()
    {
        QFETCH(qint64, at);
        QFETCH(int, duty);
        Session s;
        s.startAt = QTime(7, 30, 0, 100);
        s.prepare = [](MainFixture& f) { f.store("Preset1", " 88.300"); };
        switch (duty) {
        case 0:
            s.steps = {{at, [](TfrmMain& w) { press(w, 4); }},
                       {at + 1700, [](TfrmMain& w) { release(w, 4); }}};
            break;
        case 1:
            s.steps = {{at, [](TfrmMain& w) { key(w, '1'); }}};
            break;
        default:
            s.steps = {{at, [](TfrmMain& w) { w.btnScanUpClick(); }}};
            break;
        }
        s.until = 70000;
        const QStringList due = s.run(TickKind::DueOnly);
        const QStringList reference = s.run(TickKind::Every500);
        QVERIFY(!without(due, QStringLiteral(" panel "))
                     .filter(QRegularExpression(QStringLiteral("^3[7-9]\\d\\d\\d out")))
                     .isEmpty());
        QCOMPARE(withoutClock(due), withoutClock(reference));
        // The duty's first tick is the grid's first point at or after the input.
        const qint64 firstPoint = (at + 499) / 500 * 500;
        const QString tuned =
            without(due, QStringLiteral(" panel "))
                .filter(QRegularExpression(QStringLiteral("^3[7-9]\\d\\d\\d out")))
                .first();
        const qint64 firstOut = tuned.section(QLatin1Char(' '), 0, 0).toLongLong();
        if (duty == 2)
            QCOMPARE(firstOut, firstPoint);
        else
            QCOMPARE(firstOut, firstPoint + 500);
    }

    // The wall clock set back or forward, or a resume after a suspend (the wall clock jumps while
    // the tick count stood still): the read-out shows the new time at once, the next minute comes
    // on the new time's minute, and a running scan keeps its pace.
    void aClockJumpShowsAtOnce_data()
    {
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<QStringList>("changes");
        const QDate day(2026, 3, 2);
        QTest::newRow("set back ten minutes")
            << QDateTime(day, QTime(7, 20, 40, 300))
            << QStringList{"500 07:30 AM", "20000 07:20 AM", "39700 07:21 AM", "99700 07:22 AM"};
        QTest::newRow("set forward three hours")
            << QDateTime(day, QTime(10, 30, 20, 0))
            << QStringList{"500 07:30 AM", "20000 10:30 AM", "60000 10:31 AM", "120000 10:32 AM"};
        QTest::newRow("resumed the next day")
            << QDateTime(day.addDays(1), QTime(6, 59, 59, 990))
            << QStringList{"500 07:30 AM", "20000 06:59 AM", "20010 07:00 AM", "80010 07:01 AM"};
    }
    void aClockJumpShowsAtOnce()
    {
        QFETCH(QDateTime, to);
        QFETCH(QStringList, changes);
        for (bool scanning : {false, true}) {
            Session s;
            s.prepare = [to](MainFixture& f) {
                platform::FakeClock* clock = &f.clock;
                clock->at(clock->tickCount() + 20000, [clock, to] { clock->setNow(to); });
            };
            if (scanning) s.steps = {{15250, [](TfrmMain& w) { w.btnScanUpClick(); }}};
            s.until = 130000;
            const QStringList due = s.run(TickKind::DueOnly);
            const QStringList reference = s.run(TickKind::Every500);
            // While a scan tunes the thread is busy, and the minute waits for the tuning's end.
            if (!scanning) QCOMPARE(clockChanges(due), changes);
            QCOMPARE(withoutClock(due), withoutClock(reference));
        }
    }

    // The alarm has wake-ups of its own on the clock: it goes off in the first second of its
    // minute while the tick sleeps, and the tick goes on sleeping after it.
    void theAlarmGoesOffWhileTheTickSleeps()
    {
        MainFixture f;
        f.clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(7, 30, 0, 200)));
        f.store("AlarmActive", 1);
        f.store("AlarmTime", "7:31:00 AM");
        f.store("AlarmFreq", " 95.800");
        const quint64 origin = f.clock.tickCount();
        TfrmMain& w = f.start();
        bool sleptBefore = false;
        f.clock.at(origin + 59700, [&] { sleptBefore = !w.Timer->gridArmed(); });
        f.clock.runUntil(origin + 59799);
        QVERIFY(sleptBefore);
        QCOMPARE(w.LEDFreq->Caption(), QStringLiteral("101.100"));
        f.clock.runUntil(origin + 59800 + 1000);
        QCOMPARE(w.LEDFreq->Caption(), QStringLiteral(" 95.800"));
        QCOMPARE(w.LEDClock->Caption(), QStringLiteral("07:31 AM"));
        QVERIFY(!w.Timer->gridArmed());
    }

    // Closed, the window leaves nothing pending on the clock.
    void afterTheCloseNothingWakes()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        w.btnScanUpClick();
        QVERIFY(f.clock.pendingWakeTimers() > 0);
        w.btnCloseClick();
        QCOMPARE(f.clock.pendingWakeTimers(), 0);
    }
};

QTEST_MAIN(TestDueTick)
#include "tst_duetick.moc"
