// MPRIS 2 over QtDBus on a private session bus of the test's own: the name (and the instance
// name when another holds it), both interfaces as another client reads them, with the track
// id as an object path, and the calls and the volume as the player's signals.
#include "platform/dbus/MprisSessionBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>
#include <optional>

using platform::MprisSessionBus;
using platform::MprisState;

namespace
{

// The client's calls all go to this name, so a test has to see the bus hold it before the first
// one.
const QString kName = QStringLiteral("org.mpris.MediaPlayer2.wavedeck");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

// The state each test starts its bus with. The track id is a plain string here and is expected
// back as an object path.
MprisState sample()
{
    MprisState s;
    s.playbackStatus = QStringLiteral("Playing");
    s.trackId = QStringLiteral("/net/zyn/wavedeck/preset/3");
    s.title = QStringLiteral("95.800 MHz");
    s.frequencyMHz = 95.8;
    s.volume = 0.5;
    return s;
}

} // namespace

// Server and client share this process and thread: each test makes its own MprisSessionBus, and
// m_client talks to it through the private daemon as a separate connection. Whatever waits for an
// answer must therefore keep the event loop running.
class TestMprisSessionBus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // With --nofork the QProcess child is the daemon itself, so terminate() in cleanupTestCase
        // reaches it. --print-address=1 writes the address to standard output, where readLine()
        // picks it up.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        // A skip in initTestCase skips the test functions too, so a machine without the daemon
        // reports no failure.
        if (!m_daemon.waitForStarted(5000)) QSKIP("no dbus-daemon to run a session bus");
        // Waits for a complete line; reading earlier could return a cut-off address.
        QTRY_VERIFY(m_daemon.canReadLine());
        const QByteArray address = m_daemon.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        // Before the first use of the session bus in this process.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        // A connection under its own name rather than the process's shared session bus, so that
        // the daemon sees client and player as two peers.
        m_client.emplace(
            QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("client")));
        QVERIFY(m_client->isConnected());
    }
    void cleanupTestCase()
    {
        // The connection closes only once the last QDBusConnection referring to it is gone, hence
        // the reset before the disconnect, and both before the daemon ends.
        m_client.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }

    void announcedAndReadable()
    {
        MprisSessionBus bus;
        QString why;
        QVERIFY2(bus.start(QStringLiteral("wavedeck"), sample(), &why), qPrintable(why));
        // Retried with the event loop running, so the name may also arrive after start() has
        // returned.
        QTRY_COMPARE(bus.busName(), kName);

        const QVariantMap player = getAll(kPlayer);
        QCOMPARE(player.value(QStringLiteral("PlaybackStatus")).toString(),
                 QStringLiteral("Playing"));
        QCOMPARE(player.value(QStringLiteral("Volume")).toDouble(), 0.5);
        // The type is compared rather than the value, because toLongLong() would convert a
        // narrower integer without complaint. MPRIS defines Position as a 64-bit integer.
        QCOMPARE(player.value(QStringLiteral("Position")).metaType(),
                 QMetaType::fromType<qlonglong>());
        QCOMPARE(player.value(QStringLiteral("CanSeek")).toBool(), false);
        QCOMPARE(player.value(QStringLiteral("CanGoNext")).toBool(), true);
        // The nested map arrives as a still marshalled QDBusArgument, which qdbus_cast unpacks;
        // toMap() would give an empty map.
        const QVariantMap meta = qdbus_cast<QVariantMap>(player.value(QStringLiteral("Metadata")));
        // An object path, not a string: clients that check the type drop anything else.
        QCOMPARE(meta.value(QStringLiteral("mpris:trackid")).metaType(),
                 QMetaType::fromType<QDBusObjectPath>());
        QCOMPARE(meta.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path(),
                 QStringLiteral("/net/zyn/wavedeck/preset/3"));
        QCOMPARE(meta.value(QStringLiteral("xesam:title")).toString(),
                 QStringLiteral("95.800 MHz"));
        QCOMPARE(meta.value(QStringLiteral("wavedeck:frequency")).toDouble(), 95.8);

        const QVariantMap root = getAll(QStringLiteral("org.mpris.MediaPlayer2"));
        QCOMPARE(root.value(QStringLiteral("Identity")).toString(), QStringLiteral("WAVEDECK"));
        QCOMPARE(root.value(QStringLiteral("DesktopEntry")).toString(), QStringLiteral("wavedeck"));

        // A new state is what the next reader sees.
        MprisState paused = sample();
        paused.playbackStatus = QStringLiteral("Paused");
        bus.publish(paused);
        QCOMPARE(getAll(kPlayer).value(QStringLiteral("PlaybackStatus")).toString(),
                 QStringLiteral("Paused"));
    }

    void callsBecomeSignals()
    {
        MprisSessionBus bus;
        QString why;
        QVERIFY(bus.start(QStringLiteral("wavedeck"), sample(), &why));
        QTRY_COMPARE(bus.busName(), kName);
        QSignalSpy next(&bus, &MprisSessionBus::nextRequested);
        QSignalSpy playPause(&bus, &MprisSessionBus::playPauseRequested);
        QSignalSpy raise(&bus, &MprisSessionBus::raiseRequested);
        QSignalSpy volume(&bus, &MprisSessionBus::volumeRequested);
        QSignalSpy pause(&bus, &MprisSessionBus::pauseRequested);
        call(kPlayer, QStringLiteral("Next"));
        call(kPlayer, QStringLiteral("PlayPause"));
        call(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Raise"));
        // Out of range is held to 0..1; not a number is left alone.
        setVolume(7.0);
        // Of the four volumes set, 7.0 arrives as 1.0, -1.0 as 0.0 and 0.25 unchanged, while NaN
        // gives no signal. That makes three, and 0.25 is at index 2 only if NaN added none before
        // it.
        setVolume(-1.0);
        setVolume(std::numeric_limits<double>::quiet_NaN());
        setVolume(0.25);
        // One rate: another is left alone, 0.0 pauses.
        setProperty(QStringLiteral("Rate"), 2.0);
        setProperty(QStringLiteral("Rate"), 0.0);
        QTRY_COMPARE(volume.count(), 3);
        // Exactly one pause for two Rate calls: 2.0 must not add a second.
        QTRY_COMPARE(pause.count(), 1);
        QCOMPARE(next.count(), 1);
        QCOMPARE(playPause.count(), 1);
        QCOMPARE(raise.count(), 1);
        QCOMPARE(volume.at(0).at(0).toDouble(), 1.0);
        QCOMPARE(volume.at(1).at(0).toDouble(), 0.0);
        QCOMPARE(volume.at(2).at(0).toDouble(), 0.25);
    }

    // Another player holds the name: this one takes the instance name.
    void takenNameGivesTheInstanceName()
    {
        // The players before gave the name back when they went.
        QTRY_VERIFY(m_client->registerService(kName));
        // The test's client now owns the plain name and keeps it while this player starts.
        MprisSessionBus bus;
        QString why;
        QVERIFY(bus.start(QStringLiteral("wavedeck"), sample(), &why));
        // For process id 4321 the expected name ends in ".wavedeck.instance4321".
        QTRY_COMPARE(bus.busName(),
                     kName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid()));
        // m_client outlives this test, so without this the name would stay taken for any test
        // added after it.
        QVERIFY(m_client->unregisterService(kName));
    }

private:
    // Asked without blocking this thread, which serves the object asked.
    QDBusMessage await(const QDBusMessage& message)
    {
        // A blocking call would deadlock until its timeout, since the reply has to come from this
        // same thread. qWaitFor runs the event loop for up to 5 seconds; after that an empty
        // message is returned, which has no arguments and is not of type ReplyMessage.
        QDBusPendingCallWatcher watcher(m_client->asyncCall(message));
        if (!QTest::qWaitFor([&] { return watcher.isFinished(); }, 5000)) return {};
        return watcher.reply();
    }
    // With no arguments in the reply the map is empty, and a value looked up in it reads as an
    // invalid QVariant.
    QVariantMap getAll(const QString& interface)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(
            kName, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("GetAll"));
        m << interface;
        const QDBusMessage reply = await(m);
        return reply.arguments().isEmpty() ? QVariantMap()
                                           : qdbus_cast<QVariantMap>(reply.arguments().first());
    }
    void call(const QString& interface, const QString& method)
    {
        const QDBusMessage reply =
            await(QDBusMessage::createMethodCall(kName, kPath, interface, method));
        // A mismatch marks the test as failed but returns from this helper only; the calling test
        // goes on.
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    }
    void setVolume(double v) { setProperty(QStringLiteral("Volume"), v); }
    // Hides QObject::setProperty and sets a property of the player interface over the bus instead.
    // The reply is not examined; the tests judge by the signals that follow.
    void setProperty(const QString& name, double v)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(
            kName, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        // Set takes its value as a D-Bus variant, so the double is wrapped; bare, it would be sent
        // with a different signature.
        m << kPlayer << name << QVariant::fromValue(QDBusVariant(v));
        await(m);
    }

    QProcess m_daemon;
    // Empty until initTestCase knows the daemon's address.
    std::optional<QDBusConnection> m_client;
};

QTEST_GUILESS_MAIN(TestMprisSessionBus)
#include "tst_mprissessionbus.moc"
