/*
 * Checks the tray icon in two forms: a fake that records each change it is given, and the real one
 * built on QSystemTrayIcon. Both clip the tool tip alike. The real one passes its values on only
 * when its posted calls are delivered, so tests must go through systemIconOf() before looking at
 * the system icon. Right presses are reported with a position, and the fake does so only while
 * active.
 */
#include "fakes/TrayIconFake.h"
#include "platform/desktop/TrayIconSystem.h"

#include <QCursor>
#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

#include <memory>

using platform::TrayIcon;
using platform::TrayIconFake;
using platform::TrayIconSystem;

namespace
{

// Each call makes an icon with its own cache key, so two that look the same can still be told
// apart.
QIcon someIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

// The system icon as it stands once the event loop has passed on what was set.
QSystemTrayIcon* systemIconOf(TrayIconSystem& tray)
{
    // Delivers just the calls queued for this object, without running the whole event loop. The
    // result is null if nothing has been set that needs a system icon.
    QCoreApplication::sendPostedEvents(&tray, QEvent::MetaCall);
    return tray.findChild<QSystemTrayIcon*>();
}

} // namespace

class TestTrayIcon : public QObject
{
    Q_OBJECT

private slots:
    void toolTipIsClipped_data();
    void toolTipIsClipped();
    void changesReachTheAreaOnce();
    void fakeRightPressOnlyWhileShown();
    void systemIconReportsOnlyContext_data();
    void systemIconReportsOnlyContext();
    void systemIconPopsNoMenuOfItsOwn();
    void systemIconQuietWithoutArea();
    void systemIconWaitsForTheEventLoop();
};

void TestTrayIcon::toolTipIsClipped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    // The longest tip that is kept whole, counted in UTF-16 units.
    const QString full63 = QString(63, QLatin1Char('a'));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\xBB"); // one character, two UTF-16 units
    QTest::newRow("the program's tip") << "TrayIcon"
                                       << "TrayIcon";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("exactly 63") << full63 << full63;
    QTest::newRow("64") << full63 + QLatin1Char('b') << full63;
    QTest::newRow("far too long") << QString(500, QLatin1Char('c'))
                                  << QString(63, QLatin1Char('c'));
    // 62 letters and the pair make 64 units. Cutting at 63 would leave half a character, so the
    // pair is dropped and 62 remain.
    QTest::newRow("pair across the limit")
        << QString(62, QLatin1Char('a')) + emoji << QString(62, QLatin1Char('a'));
    // 61 letters and the pair make exactly 63, so the character stays whole and only the "z" is
    // lost.
    QTest::newRow("pair before the limit")
        << QString(61, QLatin1Char('a')) + emoji + QLatin1Char('z')
        << QString(61, QLatin1Char('a')) + emoji;
}

void TestTrayIcon::toolTipIsClipped()
{
    QFETCH(QString, text);
    QFETCH(QString, kept);

    TrayIconFake fake;
    fake.setToolTip(text);
    QCOMPARE(fake.toolTip(), kept);
    // The tip starts out empty, so setting an empty one is not recorded as a change.
    QCOMPARE(fake.toolTipChanges(), kept.isEmpty() ? QStringList() : QStringList(kept));

    TrayIconSystem real;
    real.setToolTip(text);
    QCOMPARE(real.toolTip(), kept);
    // An empty tip changes nothing, so there is no system icon to ask.
    const QSystemTrayIcon* system = systemIconOf(real);
    QCOMPARE(system ? system->toolTip() : QString(), kept);
}

void TestTrayIcon::changesReachTheAreaOnce()
{
    TrayIconFake tray;
    QVERIFY(!tray.isActive());
    tray.setActive(true);
    tray.setActive(true);
    tray.setActive(false);
    tray.setActive(false);
    tray.setActive(true);
    // Five calls but three entries, since repeating the current state is not passed on.
    QCOMPARE(tray.activeChanges(), QList<bool>({true, false, true}));

    tray.setToolTip(QStringLiteral("TrayIcon"));
    tray.setToolTip(QStringLiteral("TrayIcon"));
    // A longer text clipped to the tip already shown changes nothing either.
    tray.setToolTip(QString(63, QLatin1Char('t')));
    // 70 characters are clipped to the same 63 as before. The comparison must therefore use the
    // clipped text, or this would count as a third change.
    tray.setToolTip(QString(70, QLatin1Char('t')));
    QCOMPARE(tray.toolTipChanges(),
             QStringList({QStringLiteral("TrayIcon"), QString(63, QLatin1Char('t'))}));

    const QIcon icon = someIcon();
    tray.setIcon(icon);
    tray.setIcon(icon);
    QCOMPARE(tray.iconChangeCount(), 1);
    QCOMPARE(tray.icon().cacheKey(), icon.cacheKey());
}

void TestTrayIcon::fakeRightPressOnlyWhileShown()
{
    TrayIconFake tray;
    QSignalSpy presses(&tray, &TrayIcon::rightButtonPressed);
    // The icon is not shown yet, so there is nothing to press.
    tray.pressRightButton(QPoint(5, 5));
    QCOMPARE(presses.count(), 0);

    tray.setActive(true);
    tray.pressRightButton(QPoint(640, 1070));
    QCOMPARE(presses.count(), 1);
    QCOMPARE(presses.at(0).at(0).toPoint(), QPoint(640, 1070));

    tray.setActive(false);
    tray.pressRightButton(QPoint(640, 1070));
    QCOMPARE(presses.count(), 1);
}

void TestTrayIcon::systemIconReportsOnlyContext_data()
{
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<bool>("reported");
    QTest::newRow("right button") << QSystemTrayIcon::Context << true;
    QTest::newRow("left click") << QSystemTrayIcon::Trigger << false;
    QTest::newRow("double click") << QSystemTrayIcon::DoubleClick << false;
    QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick << false;
    QTest::newRow("unknown") << QSystemTrayIcon::Unknown << false;
}

void TestTrayIcon::systemIconReportsOnlyContext()
{
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(bool, reported);

    TrayIconSystem tray;
    tray.setIcon(someIcon());
    tray.setActive(true);
    QSignalSpy presses(&tray, &TrayIcon::rightButtonPressed);
    // The activated signal carries no position, so the tray has to take it from the cursor.
    QCursor::setPos(QPoint(321, 123));
    // Stands in for the desktop by emitting the system icon's own signal, so no notification area
    // is needed.
    emit systemIconOf(tray)->activated(reason);
    QCOMPARE(presses.count(), reported ? 1 : 0);
    // Compared with where the cursor really is, as some platforms do not let a program move it to
    // the point asked for.
    if (reported) QCOMPARE(presses.at(0).at(0).toPoint(), QCursor::pos());
}

void TestTrayIcon::systemIconPopsNoMenuOfItsOwn()
{
    TrayIconSystem tray;
    tray.setIcon(someIcon());
    {
        QMenu menu;
        tray.setMenu(&menu);
        QCOMPARE(tray.menu(), &menu);
        // A menu handed to the system icon would be opened by the desktop itself. The tray keeps
        // it to itself and only reports the press.
        QCOMPARE(systemIconOf(tray)->contextMenu(), nullptr);
    }
    // The menu is not owned: once its owner destroys it, the tray gives null and not a dangling
    // pointer.
    QCOMPARE(tray.menu(), nullptr);
}

void TestTrayIcon::systemIconQuietWithoutArea()
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) QSKIP("this desktop has a notification area");
    // From here on any warning printed, by Qt too, fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    TrayIconSystem tray;
    tray.setIcon(someIcon());
    tray.setActive(true);
    // isActive() tells what was asked for, while the system icon stays hidden as there is no area
    // to show it.
    QVERIFY(tray.isActive());
    QVERIFY(!systemIconOf(tray)->isVisible());
    tray.setActive(false);
    QVERIFY(!tray.isActive());
    QVERIFY(!systemIconOf(tray)->isVisible());
}

void TestTrayIcon::systemIconWaitsForTheEventLoop()
{
    // Nothing reaches the system while the start-up runs; then the last of each value does.
    TrayIconSystem tray;
    tray.setToolTip(QStringLiteral("first"));
    tray.setIcon(someIcon());
    tray.setToolTip(QStringLiteral("second"));
    const QIcon last = someIcon();
    tray.setIcon(last);
    // None of the four calls above has created the system icon yet.
    QCOMPARE(tray.findChild<QSystemTrayIcon*>(), nullptr);
    QSystemTrayIcon* system = systemIconOf(tray);
    QVERIFY(system);
    QCOMPARE(system->toolTip(), QStringLiteral("second"));
    // Both icons look the same, and only the cache key shows that the later one won.
    QCOMPARE(system->icon().cacheKey(), last.cacheKey());
}

// Menus and the system tray icon need a full application object, unlike tests that can run without
// a GUI.
QTEST_MAIN(TestTrayIcon)
#include "tst_trayicon.moc"
