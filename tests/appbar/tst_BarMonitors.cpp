// Which monitor the bar docks on: by name with the primary one to fall back on, and under a point.
#include "appbar/BarMonitors.h"

#include <QTest>

using appbar::MonitorAt;
using appbar::MonitorNamed;
using appbar::MonitorUnder;

namespace
{

TMonitor monitor(const char* name, const TRect& bounds, bool primary = false)
{
    return {QString::fromLatin1(name), bounds, bounds, primary};
}

// Monitors of different sizes side by side, tops aligned, the primary one listed first: a gap
// below the smaller one belongs to neither.
const std::vector<TMonitor> kLayout{monitor("DP-1", {0, 0, 1280, 1024}, true),
                                    monitor("HDMI-1", {1280, 0, 2304, 768})};

} // namespace

class tst_BarMonitors : public QObject
{
    Q_OBJECT

private slots:
    void named_data();
    void named();
    void at_data();
    void at();
    void under();
    void noMonitors();
};

void tst_BarMonitors::named_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("the primary one") << "DP-1"
                                     << "DP-1";
    QTest::newRow("the other one") << "HDMI-1"
                                   << "HDMI-1";
    QTest::newRow("unplugged: the primary one") << "VGA-1"
                                                << "DP-1";
    QTest::newRow("never stored: the primary one") << ""
                                                   << "DP-1";
    QTest::newRow("names are compared exactly") << "hdmi-1"
                                                << "DP-1";
}

void tst_BarMonitors::named()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(MonitorNamed(kLayout, name).Name, expected);
    // The primary one is found by its mark, not by its place in the list.
    const std::vector<TMonitor> reversed{kLayout[1], kLayout[0]};
    QCOMPARE(MonitorNamed(reversed, name).Name, expected);
}

void tst_BarMonitors::at_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("expected");

    QTest::newRow("on the first") << QPoint(100, 100) << "DP-1";
    QTest::newRow("its last column") << QPoint(1279, 500) << "DP-1";
    QTest::newRow("the next one's first column") << QPoint(1280, 500) << "HDMI-1";
    QTest::newRow("on the second, at its bottom") << QPoint(2000, 767) << "HDMI-1";
    // Below the smaller one: 100 rows from it, 200 columns from the larger one.
    QTest::newRow("in the gap, nearer the smaller") << QPoint(1480, 868) << "HDMI-1";
    QTest::newRow("in the gap, nearer the larger") << QPoint(1380, 1000) << "DP-1";
    QTest::newRow("off the screen to the left") << QPoint(-40, 300) << "DP-1";
    QTest::newRow("off the screen to the right") << QPoint(2400, 300) << "HDMI-1";
}

void tst_BarMonitors::at()
{
    QFETCH(QPoint, point);
    QFETCH(QString, expected);
    QCOMPARE(MonitorAt(kLayout, point).Name, expected);
}

void tst_BarMonitors::under()
{
    // A floating bar stands where its centre is, even when most of it hangs over the other one.
    QCOMPARE(MonitorUnder(kLayout, {900, 100, 1670, 167}).Name, QStringLiteral("HDMI-1"));
    QCOMPARE(MonitorUnder(kLayout, {500, 100, 1270, 167}).Name, QStringLiteral("DP-1"));
}

void tst_BarMonitors::noMonitors()
{
    QCOMPARE(MonitorNamed({}, QStringLiteral("DP-1")), TMonitor{});
    QCOMPARE(MonitorAt({}, QPoint(0, 0)), TMonitor{});
}

QTEST_GUILESS_MAIN(tst_BarMonitors)
#include "tst_BarMonitors.moc"
