// The tick's timer alone on a fake clock: its grid, how it folds points missed while busy, and
// that a handler that raises or wakes it from inside does not break its pace.
#include "fakes/FakeClock.h"
#include "radio/DueTimer.h"

#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

namespace
{

struct Rig {
    platform::FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(7, 30))};
    bool pending = true;
    quint64 origin = clock.tickCount();
    TDueTimer timer{clock, 500, [this] { return pending; }};
    QList<qint64> ticks;
    std::function<void()> onTick;

    Rig()
    {
        QObject::connect(&timer, &TDueTimer::timeout, [this] {
            ticks << qint64(clock.tickCount() - origin);
            if (onTick) onTick();
        });
        timer.start();
    }
    void runTo(qint64 ms) { clock.runUntil(origin + quint64(ms)); }
};

} // namespace

class TestDueTimer : public QObject
{
    Q_OBJECT
private slots:
    // A handler that blocks past the next point: that point comes once, late, and the ticks go
    // back to the grid; points it blocked past altogether are not made up for.
    void pointsMissedWhileBusyFoldIntoOneLateTick_data()
    {
        QTest::addColumn<int>("busyMs");
        QTest::addColumn<QList<qint64>>("ticks");
        QTest::newRow("400 ms") << 400 << QList<qint64>{500, 1000, 1500, 2000, 2500};
        QTest::newRow("700 ms") << 700 << QList<qint64>{500, 1000, 1700, 2000, 2500};
        QTest::newRow("1200 ms") << 1200 << QList<qint64>{500, 1000, 2200, 2500};
    }
    void pointsMissedWhileBusyFoldIntoOneLateTick()
    {
        QFETCH(int, busyMs);
        QFETCH(QList<qint64>, ticks);
        Rig r;
        r.onTick = [&r, busyMs] {
            if (r.ticks.size() == 2) r.clock.sleep(busyMs);
        };
        r.runTo(2500);
        QCOMPARE(r.ticks, ticks);
    }

    void aHandlerThatRaisesDoesNotEndTheTicks()
    {
        Rig r;
        r.onTick = [&r] {
            if (r.ticks.size() == 1) throw std::runtime_error("a duty failed");
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, r.runTo(500));
        r.runTo(1500);
        QCOMPARE(r.ticks, (QList<qint64>{500, 1000, 1500}));
    }

    // A duty that starts inside a tick (a digit time-out types two keys) adds no tick.
    void aWakeInsideATickAddsNone()
    {
        Rig r;
        r.onTick = [&r] { r.timer.wake(); };
        r.runTo(1500);
        QCOMPARE(r.ticks, (QList<qint64>{500, 1000, 1500}));
    }

    // Nothing pending: no tick after the first until a wake, which rejoins the grid at its next
    // point, or at once on a point, but never twice for one point.
    void aWakeRejoinsTheGrid()
    {
        Rig r;
        r.pending = false;
        r.runTo(3000);
        QCOMPARE(r.ticks, QList<qint64>{500});
        QVERIFY(!r.timer.gridArmed());
        r.pending = true;
        r.timer.wake();
        r.runTo(3600);
        QCOMPARE(r.ticks, (QList<qint64>{500, 3000, 3500}));
        r.pending = false;
        r.runTo(4000);
        QCOMPARE(r.ticks, (QList<qint64>{500, 3000, 3500, 4000}));
        r.timer.wake(); // at 4000, just ticked: the next point is 4500
        r.runTo(4500);
        QCOMPARE(r.ticks, (QList<qint64>{500, 3000, 3500, 4000, 4500}));
    }

    void aStoppedTimerNeitherTicksNorWakes()
    {
        Rig r;
        QSignalSpy minutes(&r.timer, &TDueTimer::minuteTurned);
        r.timer.stop();
        r.timer.wake();
        r.runTo(130000);
        QVERIFY(r.ticks.isEmpty());
        QCOMPARE(minutes.count(), 0);
        QCOMPARE(r.clock.pendingWakeTimers(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDueTimer)
#include "tst_duetimer.moc"
