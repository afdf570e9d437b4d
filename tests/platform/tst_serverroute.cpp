// The sound server's source and sink for a route found as ALSA names, as a table of servers:
// a stick's card among others, cards known by id, a server that does not carry the card, a
// sink named by the user, sinks' monitors left out by the server itself.
#include "platform/audio/ServerRoute.h"

#include <QTest>

using platform::ServerRoute;
using platform::SoundServer;
using Nodes = std::vector<SoundServer::Node>;

// Lets a whole node list travel as a column of the data table. It has to stand outside the unnamed
// namespace, as it specialises a Qt template.
Q_DECLARE_METATYPE(Nodes)

namespace
{

// Takes the place of ALSA's lookup of a card's number by its id, so the rows give the same result
// whatever cards the machine has. The numbers agree with the card numbers in the nodes below: Fm
// is 2, as is the stick's source. -1 says that the id is unknown.
int cardIndex(const QString& id)
{
    if (id == QLatin1String("Loopback")) return 0;
    if (id == QLatin1String("Fm")) return 2;
    return -1;
}

// The two numbers are card and device; -1, -1 marks a node without an ALSA card. The rows pick
// nodes by index, so a new one belongs at the end.
const Nodes kSources = {
    {QStringLiteral("alsa_input.platform-snd_aloop.0.analog-stereo"), QStringLiteral("Loopback"), 0,
     0},
    {QStringLiteral("alsa_input.pci-0000_00_1f.3.analog-stereo"), QStringLiteral("Built-in"), 1, 0},
    {QStringLiteral("alsa_input.usb-Silicon_Labs_FM_Radio-00.analog-stereo"),
     QStringLiteral("FM Radio"), 2, 0},
    {QStringLiteral("bluez_input.headset"), QStringLiteral("Headset"), -1, -1},
};
// Two sinks share card 1 and differ in the device, 0 and 3, so a match on the card alone could
// give the wrong one for hw:1,3.
const Nodes kSinks = {
    {QStringLiteral("alsa_output.pci-0000_00_1f.3.analog-stereo"), QStringLiteral("Built-in"), 1,
     0},
    {QStringLiteral("alsa_output.pci-0000_00_1f.3.hdmi-stereo"), QStringLiteral("HDMI"), 1, 3},
    {QStringLiteral("alsa_output.platform-snd_aloop.0.analog-stereo"), QStringLiteral("Loopback"),
     0, 0},
};

} // namespace

class TestServerRoute : public QObject
{
    Q_OBJECT
private slots:
    void route_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<Nodes>("sources");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("sink");
        const QString stick = kSources[2].name;
        // The default output needs no sink to be looked up: the route is found and its sink stays
        // empty.
        QTest::newRow("stick by number, default output")
            << "hw:2,0"
            << "default" << kSources << true << stick << "";
        QTest::newRow("stick by card id") << "plughw:CARD=Fm,DEV=0"
                                          << "default" << kSources << true << stick << "";
        QTest::newRow("loopback by id and device")
            << "hw:Loopback,0,0"
            << "hw:Loopback,0,0" << kSources << true << kSources[0].name << kSinks[2].name;
        QTest::newRow("output on another PCM of a card")
            << "hw:2,0"
            << "hw:1,3" << kSources << true << stick << kSinks[1].name;
        // The headset has no card number, so a lookup by card could not reach it; the name itself
        // has to match.
        QTest::newRow("a server node named as it is")
            << "bluez_input.headset" << kSinks[0].name << kSources << true << kSources[3].name
            << kSinks[0].name;
        // The id resolves to card 0, which does have a source, but at device 0 and not at device
        // 1.
        QTest::newRow("the card's other PCM is not carried") << "hw:Loopback,1,0"
                                                             << "default" << kSources << false << ""
                                                             << "";
        QTest::newRow("card the server does not carry") << "hw:5,0"
                                                        << "default" << kSources << false << ""
                                                        << "";
        QTest::newRow("card id ALSA does not know") << "hw:Nope,0"
                                                    << "default" << kSources << false << ""
                                                    << "";
        QTest::newRow("output the server does not carry")
            << "hw:2,0"
            << "hw:Loopback,1,0" << kSources << false << stick << "";
        QTest::newRow("server with no sources") << "hw:2,0"
                                                << "default" << Nodes{} << false << ""
                                                << "";
        // The same word that is accepted as an output is refused as an input.
        QTest::newRow("a bare word is no card") << "default"
                                                << "default" << kSources << false << ""
                                                << "";
    }
    void route()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(Nodes, sources);
        QFETCH(bool, found);
        QFETCH(QString, source);
        QFETCH(QString, sink);
        const ServerRoute r = platform::findServerRoute(input, output, sources, kSinks, cardIndex);
        QCOMPARE(r.found, found);
        // A failed route must say which side failed: an empty source blames the input, a source
        // that was found blames the output. With hw:2,0 and hw:Loopback,1,0 the reason has to
        // contain the second. The expected source and sink of such rows are not compared.
        if (!found) {
            QVERIFY2(r.why.contains(r.source.isEmpty() ? input : output), qPrintable(r.why));
            return;
        }
        QCOMPARE(r.source, source);
        QCOMPARE(r.sink, sink);
    }
};

QTEST_GUILESS_MAIN(TestServerRoute)
#include "tst_serverroute.moc"
