// The simulated card's RDS: station lists with names, the groups the card sends where it is
// tuned, and the choice of card handing them on.
#include "RecordingPrimitive.h"
#include "fakes/FakeClock.h"
#include "platform/card/BusCardLink.h"
#include "platform/card/CardSelection.h"
#include "platform/card/SimulatedBus.h"
#include "platform/card/SimulatedRds.h"
#include "rds/RdsDecoder.h"
#include "tuner/Tuner.h"

#include <QProcessEnvironment>
#include <QTest>

using platform::SimulatedStation;

// Lets a list of stations be a column of the data tables.
Q_DECLARE_METATYPE(QList<SimulatedStation>)

namespace
{

// What a receiver makes of n reads of the source.
rds::StationText decoded(platform::SimulatedRds& rds, int reads)
{
    // A new decoder for each call, so a name shown must come from these reads and not from the
    // station tuned before.
    rds::Decoder d;
    for (int i = 0; i < reads; ++i) {
        QByteArray records;
        // A source that is stopped refuses the read, and what was decoded up to then is the
        // result.
        if (!rds.read(records)) break;
        d.add(records);
    }
    return d.shown();
}

} // namespace

class TestSimulatedRds : public QObject
{
    Q_OBJECT
private slots:
    // An entry is a frequency, then a name and a text, each after a colon. Just the first two
    // colons divide, so the text may hold more: "News: at ten" stays whole. Blanks around the
    // parts are dropped.
    void stationLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QList<SimulatedStation>>("stations");
        QTest::newRow("plain frequencies")
            << "88.3,95.8" << true << QList<SimulatedStation>{{88.3, {}, {}}, {95.8, {}, {}}};
        QTest::newRow("a name") << "95.8:ALPHA" << true
                                << QList<SimulatedStation>{{95.8, "ALPHA", {}}};
        QTest::newRow("name and text, the text with a colon")
            << " 95.8 : ALPHA : News: at ten" << true
            << QList<SimulatedStation>{{95.8, "ALPHA", "News: at ten"}};
        QTest::newRow("names mixed with plain")
            << "88.3,101.1:BETA" << true
            << QList<SimulatedStation>{{88.3, {}, {}}, {101.1, "BETA", {}}};
        // RDS has room for eight characters in a station's name, so the rest is cut off and the
        // entry stays valid.
        QTest::newRow("a long name is cut to eight")
            << "95.8:DEUTSCHLANDFUNK" << true << QList<SimulatedStation>{{95.8, "DEUTSCHL", {}}};
        QTest::newRow("accented name")
            << "95.8:MÜNCHEN" << true << QList<SimulatedStation>{{95.8, "MÜNCHEN", {}}};
        // An entry without a usable frequency makes the result empty as a whole; there is no list
        // to compare then.
        QTest::newRow("no frequency before the name")
            << ":ALPHA" << false << QList<SimulatedStation>{};
        QTest::newRow("junk frequency") << "9x.8:ALPHA" << false << QList<SimulatedStation>{};
    }
    void stationLists()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QList<SimulatedStation>, stations);
        const auto parsed = platform::parseSimulatedStations(text);
        QCOMPARE(parsed.has_value(), valid);
        // Looks into the result only when there should be one, as an empty optional must not be
        // dereferenced.
        if (valid) QCOMPARE(*parsed, stations);
        // The plain list is the frequencies alike.
        const auto plain = platform::parseStations(text);
        // Both parsers have to agree on what is a valid list, since one text from the environment
        // supplies the frequencies and the names.
        QCOMPARE(plain.has_value(), valid);
    }

    // The frequencies keep all three stations, the names just the two that have one: 88.3 is
    // missing from the second list.
    void environmentKeepsTheNamedStations()
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("WAVEDECK_SIM_STATIONS"),
                   QStringLiteral("88.3,95.8:ALPHA:first text,101.1:BETA"));
        const platform::CardEnvironment card = platform::readCardEnvironment(env);
        QCOMPARE(card.stations, (QList<double>{88.3, 95.8, 101.1}));
        QCOMPARE(card.stationNames,
                 (QList<SimulatedStation>{{95.8, "ALPHA", "first text"}, {101.1, "BETA", {}}}));
        QVERIFY(card.warnings.isEmpty());
    }

    void sendsTheStationTunedOnly()
    {
        platform::SimulatedRds rds(
            {{95.8, "ALPHA", "Alpha's text"}, {101.1, "BETA", {}}, {104.2, {}, {}}},
            std::chrono::milliseconds(0));
        // Off: nothing at all.
        QCOMPARE(decoded(rds, 8), rds::StationText{});
        rds.tunedTo(95.8);
        // Name and text within the reads a second and a half bring (about 17 groups).
        QCOMPARE(decoded(rds, 8), (rds::StationText{"ALPHA", "Alpha's text"}));
        // 25 kHz beside it is still the station; between stations there is none.
        rds.tunedTo(95.825);
        // Four reads are relied on for the name alone, so the text is not compared here.
        QCOMPARE(decoded(rds, 4).name, QStringLiteral("ALPHA"));
        rds.tunedTo(98.0);
        QCOMPARE(decoded(rds, 8), rds::StationText{});
        rds.tunedTo(101.1);
        // Compared whole, as this station has no text: nothing of ALPHA's may show up beside the
        // name.
        QCOMPARE(decoded(rds, 4), (rds::StationText{"BETA", {}}));
        // A station without a name sends no RDS.
        rds.tunedTo(104.2);
        QCOMPARE(decoded(rds, 8), rds::StationText{});
        rds.stop();
        QByteArray records;
        // After the stop the read itself fails, which is what ends the loop in decoded.
        QVERIFY(!rds.read(records));
    }

    void cardTellsItWhereItPlays()
    {
        // Through the card's own port writes: the driver tunes, the RDS follows.
        platform::FakeClock clock;
        // 0x30C is 780, the port the tuner uses unless told otherwise. The bus knows the
        // frequencies to sense and the RDS source the names, so the two lists have to match.
        platform::SimulatedBus bus({95.8, 101.1}, 0x30C, clock);
        auto rds = std::make_shared<platform::SimulatedRds>(
            QList<SimulatedStation>{{95.8, "ALPHA", {}}, {101.1, "BETA", {}}},
            std::chrono::milliseconds(0));
        // Set before the tuner's first write, so that no change is missed. The lambda holds its
        // own share of the source, which keeps it alive as long as the watch.
        bus.card().setOnAirWatch([rds](std::optional<double> mhz) { rds->tunedTo(mhz); });
        platform::BusCardLink link(bus);
        TTuner tuner(link);
        tuner.SetOn(true);
        tuner.TuneAndSense(95.8);
        QCOMPARE(decoded(*rds, 4).name, QStringLiteral("ALPHA"));
        tuner.TuneAndSense(101.1);
        QCOMPARE(decoded(*rds, 4).name, QStringLiteral("BETA"));
        // Switching off must reach the source as well, or the last station would go on sending its
        // name.
        tuner.SetOn(false);
        QCOMPARE(decoded(*rds, 4), rds::StationText{});
    }

    // A source whose stations have no names would have nothing to send, so the choice leaves it
    // out. Nothing but stationNames changes between the two calls.
    void choiceHandsOnTheRdsOnlyWhereAStationHasAName()
    {
        RecordingPrimitive prim;
        // ENOSYS is the error for a call the kernel does not have. The simulated card must be
        // chosen all the same.
        prim.iopermResult = ENOSYS;
        platform::FakeClock clock;
        platform::CardEnvironment env;
        env.mode = platform::CardMode::Simulated;
        env.stations = {95.8};
        QVERIFY(!platform::selectCard(env, clock, prim, QString(), QString()).rds);
        env.stationNames = {{95.8, "ALPHA", {}}};
        const auto choice = platform::selectCard(env, clock, prim, QString(), QString());
        QVERIFY(choice.rds);
        // The RDS comes in addition to the link to the card, not in its place.
        QVERIFY(choice.link);
    }
};

QTEST_GUILESS_MAIN(TestSimulatedRds)
#include "tst_simulatedrds.moc"
