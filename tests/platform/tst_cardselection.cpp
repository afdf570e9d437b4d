/*
 * Follows the choice of a card from text to port accesses: environment variables are parsed into a
 * CardEnvironment, selectCard turns that into a bus with a link or into an error, and a tuner
 * drives the link. Access to the processor's ports is replaced by a RecordingPrimitive, whose list
 * of calls shows what would have reached the hardware and, just as important, when nothing did.
 * The text of /proc/ioports and the path of the port helper are passed in as arguments, so the
 * outcome does not hang on the machine running the tests. Each test builds its own objects, so
 * their order does not matter.
 */
#include "platform/card/BusCardLink.h"
#include "platform/card/CardSelection.h"
#include "platform/card/HardwarePortBus.h"
#include "platform/card/PortPrimitive.h"
#include "platform/card/SimulatedBus.h"
#include "platform/core/Clock.h"
#include "tuner/Tuner.h"

#include "RecordingPrimitive.h"
#include "fakes/FakeClock.h"
#include <QTemporaryDir>

#include <QTest>
#include <cerrno>

namespace
{

// Builds an environment from "NAME=value" texts, starting empty so that variables of the calling
// shell do not leak in. The split is at the first equals sign: the value keeps any later ones, and
// "NAME=" gives a variable that is set but empty, which the station tests tell from an unset one.
QProcessEnvironment envOf(const QStringList& pairs)
{
    QProcessEnvironment env;
    for (const QString& p : pairs)
        env.insert(p.section(QLatin1Char('='), 0, 0), p.section(QLatin1Char('='), 1));
    return env;
}

} // namespace

class TestCardSelection : public QObject
{
    Q_OBJECT
private slots:
    void stations_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QList<double>>("stations");
        QTest::newRow("one") << "101.1" << true << QList<double>{101.1};
        QTest::newRow("several with blanks")
            << "88.3, 99.9 ,107" << true << QList<double>{88.3, 99.9, 107.0};
        // Empty text is a valid list of no stations, while a lone comma, as in the row below,
        // separates two missing numbers and is refused.
        QTest::newRow("empty: no stations") << "" << true << QList<double>{};
        QTest::newRow("blanks: no stations") << "  " << true << QList<double>{};
        QTest::newRow("only a comma") << "," << false << QList<double>{};
        QTest::newRow("word") << "88.3,abc" << false << QList<double>{};
        // One bad field refuses the whole text; the good 88.3 before it is not kept.
        QTest::newRow("trailing comma") << "88.3," << false << QList<double>{};
        QTest::newRow("negative") << "-5" << false << QList<double>{};
        QTest::newRow("unit") << "88.3MHz" << false << QList<double>{};
    }
    void stations()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QList<double>, stations);
        const auto parsed = platform::parseStations(text);
        QCOMPARE(parsed.has_value(), valid);
        // A refused text gives an empty optional, which must not be dereferenced, so the list is
        // compared for valid rows only.
        if (valid) QCOMPARE(*parsed, stations);
    }

    // -1 in the port column stands for a refused text. It cannot be mistaken for a port, since
    // those are 16-bit and unsigned.
    void ports_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("port");
        QTest::newRow("decimal") << "524" << 524;
        QTest::newRow("hex") << "0x30C" << 780;
        QTest::newRow("hex lower") << "0x20c" << 524;
        // One more than the largest 16-bit number; it must be refused and not wrap round to 0.
        QTest::newRow("too big") << "65536" << -1;
        QTest::newRow("negative") << "-1" << -1;
        // Hexadecimal needs its 0x: without it the text is refused, although 30C would be a
        // plausible port.
        QTest::newRow("junk") << "30C" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void ports()
    {
        QFETCH(QString, text);
        QFETCH(int, port);
        const auto parsed = platform::parsePortNumber(text);
        QCOMPARE(parsed ? int(*parsed) : -1, port);
    }

    // What WAVEDECK_CARD chooses; a V4L2 node must be named by its absolute path.
    void cardModes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("warned");
        using M = platform::CardMode;
        QTest::newRow("v4l2") << "v4l2" << int(M::V4l2) << "" << false;
        QTest::newRow("v4l2 node") << "v4l2:/dev/radio1" << int(M::V4l2) << "/dev/radio1" << false;
        // A bad node spoils the whole value: the mode falls back to Auto and the path stays empty,
        // so no half-read choice is left behind.
        QTest::newRow("v4l2 relative node") << "v4l2:radio1" << int(M::Auto) << "" << true;
        QTest::newRow("v4l2 without node") << "v4l2:" << int(M::Auto) << "" << true;
        QTest::newRow("port") << "port" << int(M::Port) << "" << false;
        // The names are matched with their case.
        QTest::newRow("upper case") << "V4L2" << int(M::Auto) << "" << true;
    }
    void cardModes()
    {
        QFETCH(QString, value);
        QFETCH(int, mode);
        QFETCH(QString, node);
        QFETCH(bool, warned);
        const auto env = platform::readCardEnvironment(envOf({"WAVEDECK_CARD=" + value}));
        QCOMPARE(int(env.mode), mode);
        QCOMPARE(env.v4l2Path, node);
        QCOMPARE(!env.warnings.isEmpty(), warned);
        // The warning has to name the accepted form of the value, so that the user can correct it.
        if (warned) QVERIFY(env.warnings.first().contains(QLatin1String("v4l2:/dev/radioN")));
    }

    void malformedEnvironmentWarnsAndUsesDefaults()
    {
        // Three mistakes at once: an unknown mode, a station that is no number, and a port of
        // 0x1FFFF, which needs 17 bits. Each variable falls back on its own and adds one warning,
        // hence the three counted below.
        const auto env = platform::readCardEnvironment(envOf(
            {"WAVEDECK_CARD=simulted", "WAVEDECK_SIM_STATIONS=x", "WAVEDECK_SIM_PORT=0x1FFFF"}));
        QCOMPARE(env.mode, platform::CardMode::Auto);
        QCOMPARE(env.stations, platform::defaultSimulatedStations());
        // 780 is 0x30C, the port used when none is given.
        QCOMPARE(env.simPort, quint16(780));
        QCOMPARE(env.warnings.size(), 3);
        // Each warning has to fit on one line.
        for (const QString& w : env.warnings)
            QVERIFY2(!w.contains(QLatin1Char('\n')), qPrintable(w));
        QVERIFY(platform::defaultSimulatedStations().contains(101.1));
    }

    // Unset means the default band; set but empty means a band with no station on it, and is
    // no mistake to warn about.
    void stationsVariableUnsetOrEmpty_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QList<double>>("stations");
        QTest::newRow("unset") << QStringList{} << platform::defaultSimulatedStations();
        QTest::newRow("empty") << QStringList{"WAVEDECK_SIM_STATIONS="} << QList<double>{};
        // A blank counts as empty and not as a malformed list, so it too gives no warning.
        QTest::newRow("blank") << QStringList{"WAVEDECK_SIM_STATIONS= "} << QList<double>{};
        QTest::newRow("one") << QStringList{"WAVEDECK_SIM_STATIONS=99.5"} << QList<double>{99.5};
    }
    void stationsVariableUnsetOrEmpty()
    {
        QFETCH(QStringList, environment);
        QFETCH(QList<double>, stations);
        const auto env = platform::readCardEnvironment(envOf(environment));
        QCOMPARE(env.stations, stations);
        // The warnings themselves are the failure message, which shows at once what the parser
        // objected to.
        QVERIFY2(env.warnings.isEmpty(), qPrintable(env.warnings.join(QLatin1Char('\n'))));
    }

    // No helper is installed in these three (an empty helper path), so only direct access counts.
    void autoFallsBackToSimulatedWithoutPortAccess()
    {
        RecordingPrimitive prim;
        // The primitive answers with this errno value instead of granting the ports; its system
        // text, "Function not implemented", has to turn up in the announcement.
        prim.iopermResult = ENOSYS;
        platform::FakeClock clock;
        platform::CardEnvironment env;
        env.stations = {101.1};
        // The last two arguments are the text of /proc/ioports and the path of the helper.
        const auto choice = platform::selectCard(env, clock, prim, QString(), QString());
        QVERIFY(choice.link);
        QVERIFY(choice.error.isEmpty());
        // Only the beginning is compared, so the announcement may go on after the reasons.
        QVERIFY(choice.announcement.startsWith(
            QLatin1String("driving the simulated card at port 0x30C (no real card: this process "
                          "has no port access (Function not implemented), and the port helper "
                          "wavedeck-port is not installed")));
        // The link alone does not tell what it drives; the concrete type of the bus does.
        QVERIFY(dynamic_cast<platform::SimulatedBus*>(choice.bus.get()));
    }

    void portModeFailsClearlyWithoutAccess()
    {
        RecordingPrimitive prim;
        prim.iopermResult = EPERM;
        platform::FakeClock clock;
        platform::CardEnvironment env;
        // Asking for the port by name rules out the fallback of the test before: without access
        // there must be no link, and the error gives the reason and the command that installs the
        // helper.
        env.mode = platform::CardMode::Port;
        const auto choice = platform::selectCard(env, clock, prim, QString(), QString());
        QVERIFY(!choice.link);
        QVERIFY(choice.error.contains(QLatin1String("cannot be reached")));
        QVERIFY(choice.error.contains(QLatin1String("no port access (Operation not permitted)")));
        QVERIFY(choice.error.contains(QLatin1String("wavedeck-port is not installed")));
        QVERIFY(choice.error.contains(QLatin1String("sudo cmake --install build")));
    }

    void portModeRefusesAClaimedPort_data()
    {
        QTest::addColumn<QString>("ioports");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QString>("notSaid");
        QTest::newRow("seen at the card's port")
            << "030c-030d : radio-rtrack2\n"
            << QStringList{"port 0x30C is claimed by the driver \"radio-rtrack2\"",
                           "Unload that driver"}
            << "not installed";
        // A user reads every address as zero: the driver may sit at either jumper address.
        QTest::newRow("named, its ports hidden")
            << "0000-0000 : PCI Bus 0000:00\n  0000-0000 : radio-rtrack2\n"
            << QStringList{"a radio driver of the card family, \"radio-rtrack2\", is loaded",
                           "hides its ports from this user",
                           "sudo grep radio-rtrack2 /proc/ioports"}
            << "jumper";
    }
    // The claim is looked at before any way of access is tried. The helper's path leads nowhere,
    // yet the first row's error must not speak of a missing helper, and the primitive must not
    // have been called: asking for ports that a driver holds would be too late a moment to find
    // out.
    void portModeRefusesAClaimedPort()
    {
        QFETCH(QString, ioports);
        QFETCH(QStringList, said);
        QFETCH(QString, notSaid);
        RecordingPrimitive prim;
        platform::FakeClock clock;
        platform::CardEnvironment env;
        env.mode = platform::CardMode::Port;
        const auto choice = platform::selectCard(env, clock, prim, ioports,
                                                 QStringLiteral("/nonexistent/wavedeck-port"));
        QVERIFY(!choice.link);
        for (const QString& s : said)
            QVERIFY2(choice.error.contains(s), qPrintable(choice.error));
        // Each row names one phrase that would belong to another situation and must stay out of
        // its message.
        QVERIFY2(!choice.error.contains(notSaid), qPrintable(choice.error));
        QVERIFY(prim.calls.isEmpty());
    }

    void autoUsesHardwareWhereGranted()
    {
        RecordingPrimitive prim;
        platform::FakeClock clock;
        // A default CardEnvironment means Auto, and the primitive grants access unless told
        // otherwise, so the real port wins over the simulated card.
        const auto choice = platform::selectCard({}, clock, prim, QString(), QString());
        QVERIFY(dynamic_cast<platform::HardwarePortBus*>(choice.bus.get()));
        // Two ports from 0x30C are requested and nothing else happens: choosing the card neither
        // reads nor writes it.
        QCOMPARE(prim.calls, QStringList{"ioperm 0x30C 2"});
        QCOMPARE(choice.announcement,
                 QStringLiteral("driving the radio card at port 0x30C (direct port access)"));
    }

    // Whatever address the driver is given, only the card's jumper ranges reach the processor.
    void hardwareAllowlist_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("touched");
        QTest::newRow("30C") << 0x30C << true;
        // Reaches the processor although the bus was opened at 0x30C: the check is against the
        // card's addresses, not against the one opened.
        QTest::newRow("20C") << 0x20C << true;
        QTest::newRow("serial 3F8") << 0x3F8 << false;
        QTest::newRow("keyboard 60") << 0x60 << false;
        QTest::newRow("zero") << 0 << false;
        QTest::newRow("65535") << 65535 << false;
        // The request for two ports at 0x30C also grants 0x30D, so it is the bus that has to hold
        // this one back.
        QTest::newRow("30D inside range but not the card's address") << 0x30D << false;
        QTest::newRow("848") << 848 << false;
    }
    void hardwareAllowlist()
    {
        QFETCH(int, port);
        QFETCH(bool, touched);
        RecordingPrimitive prim;
        platform::FakeClock clock;
        auto bus = platform::HardwarePortBus::open(prim, clock, 0x30C, QString(), nullptr);
        QVERIFY(bus);
        // Drops the ioperm call made by open, so that what is listed afterwards comes from the
        // tuner alone.
        prim.calls.clear();
        platform::BusCardLink link(*bus);
        TTuner tuner(link);
        // Moves the tuner to the row's port while the bus stays as it was opened.
        tuner.setPort(quint16(port));
        tuner.SetFrequency(101.1);
        tuner.VolumeUp();
        // The loop proves that each access went to the row's port and that the port is an allowed
        // one. It passes on an empty list as well, so the comparison after it is needed to show
        // that allowed ports really were reached.
        for (const QString& c : prim.calls)
            QVERIFY2(c.contains(platform::portText(quint16(port))) && touched, qPrintable(c));
        QCOMPARE(prim.calls.isEmpty(), !touched);
    }

    void claims_data()
    {
        QTest::addColumn<QString>("ioports");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("owner");
        // Every range the text lists reads 0000-0000: what a reader without CAP_SYS_ADMIN gets.
        QTest::addColumn<bool>("hidden");
        // The PCI bus window spans 0x30C too. It is no driver's claim, so the first row still
        // counts as free.
        const QString pc = QStringLiteral("0000-0cf7 : PCI Bus 0000:00\n"
                                          "  0060-0060 : keyboard\n"
                                          "  03f8-03ff : serial\n");
        QTest::newRow("free") << pc << 0x30C << "" << false;
        QTest::newRow("exact") << pc + "  030c-030d : radio-aimslab\n"
                               << 0x30C << "radio-aimslab" << false;
        QTest::newRow("the other address is free") << pc + "  030c-030d : radio-aimslab\n"
                                                   << 0x20C << "" << false;
        // The card takes two ports, and a claim on either one is enough to make the pair taken.
        QTest::newRow("upper port only") << pc + "  030d-030d : x\n" << 0x30C << "x" << false;
        QTest::newRow("wide range") << pc + "  0300-031f : ne2000\n" << 0x30C << "ne2000" << false;
        // 0x30E is the first port after the pair 0x30C and 0x30D, so this neighbour does not
        // collide.
        QTest::newRow("adjacent") << pc + "  030e-030f : y\n" << 0x30C << "" << false;
        // What a reader without CAP_SYS_ADMIN gets: names, every address 0000-0000.
        QTest::newRow("hidden, radio driver")
            << "0000-0000 : PCI Bus 0000:00\n  0000-0000 : dma1\n  0000-0000 : radio-rtrack2\n"
            << 0x20C << "radio-rtrack2" << true;
        // With the addresses hidden only names are left to go by, and none here is a radio driver:
        // no owner is reported, but the hidden flag still tells that the list proves little.
        QTest::newRow("hidden, none")
            << "0000-0000 : PCI Bus 0000:00\n  0000-0000 : dma1\n  0000-0000 : serial\n"
            << 0x30C << "" << true;
        // No text is not the same as hidden addresses: there is no range that could read as zero.
        QTest::newRow("unreadable") << "" << 0x30C << "" << false;
    }
    void claims()
    {
        QFETCH(QString, ioports);
        QFETCH(int, port);
        QFETCH(QString, owner);
        // Both ends of the range are inclusive, so port + 1 is the card's second port.
        QCOMPARE(platform::HardwarePortBus::claimedBy(ioports, quint16(port), quint16(port + 1)),
                 owner);
        QFETCH(bool, hidden);
        QCOMPARE(platform::HardwarePortBus::addressesHidden(ioports), hidden);
    }

    void claimedRangeIsRefused()
    {
        const QString ioports = QStringLiteral("0000-0cf7 : PCI Bus 0000:00\n"
                                               "  0060-0060 : keyboard\n"
                                               "  030c-030d : radio-aimslab\n");
        RecordingPrimitive prim;
        platform::FakeClock clock;
        QString why;
        // Here open is called directly: it must refuse by itself, fill in the reason and do so
        // before it asks the primitive for the ports.
        QVERIFY(!platform::HardwarePortBus::open(prim, clock, 0x30C, ioports, &why));
        QVERIFY(why.contains(QLatin1String("radio-aimslab")));
        QVERIFY(prim.calls.isEmpty());
    }

    void traceFileHoldsOneLinePerAccess()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("trace.txt"));
        platform::FakeClock clock;
        platform::CardEnvironment env;
        env.mode = platform::CardMode::Simulated;
        env.stations = {101.1};
        env.tracePath = path;
        RecordingPrimitive prim;
        auto choice = platform::selectCard(env, clock, prim, QString(), QString());
        QVERIFY(choice.link);
        {
            TTuner tuner(*choice.link);
            // Switching off accounts for the single 0x00 write that begins the trace.
            tuner.SetOn(false);
            tuner.SetFrequency(101.1);
        }
        QFile f(path);
        // The chosen bus still exists at this point, so its lines must already be in the file and
        // not wait for its destruction.
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
        QStringList expected{"out 0x30C 0x00"};
        const quint32 word = FrequencyWord(101.1);
        // The word goes out from its lowest bit up, four writes to a bit, which makes 24 * 4 = 96
        // lines. A one is written as 05, 05, 07, 07 and a zero as 01, 01, 03, 03.
        for (int bit = 0; bit < 24; ++bit) {
            const bool one = (word >> bit) & 1u;
            expected << QStringLiteral("out 0x30C 0x0%1").arg(one ? 5 : 1)
                     << QStringLiteral("out 0x30C 0x0%1").arg(one ? 5 : 1)
                     << QStringLiteral("out 0x30C 0x0%1").arg(one ? 7 : 3)
                     << QStringLiteral("out 0x30C 0x0%1").arg(one ? 7 : 3);
        }
        // The tail of a tuning: the waits are traced among the accesses, and the read gives 0xFD
        // because 101.1 is among the simulated stations.
        expected << "out 0x30C 0x00"
                 << "sleep 100"
                 << "out 0x30C 0xC8"
                 << "out 0x30C 0xF8"
                 << "sleep 150"
                 << "in 0x30C 0xFD"
                 << "sleep 150"
                 << "out 0x30C 0xE8";
        // Comparing the whole list, 1 + 96 + 8 = 105 lines, also catches an access too many.
        QCOMPARE(lines, expected);
    }
};

QTEST_GUILESS_MAIN(TestCardSelection)
#include "tst_cardselection.moc"
