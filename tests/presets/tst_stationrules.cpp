// The rules a station passes before it reaches a button: band, step, duplicates, the stations
// of a sweep, the ranking, and where each choice puts them.
#include "presets/StationRules.h"

#include "tuner/Frequency.h"

#include <QTest>

namespace
{

// Runs the station rules on lists built in memory, with no tuner and no files. LimitsFor gives the
// band and step that CheckStations applies, StationsOfSweep turns sensed steps into stations,
// StrongestInBandOrder cuts a list to a number, and PlanPresets lays stations on the buttons. Each
// rule is called directly, so a failure points at one of them. The Listed overloads bring the
// different containers to one text form, and the tests share no state.
TStationEntry At(double mhz, const QString& name = QString(), int signal = -1)
{
    return TStationEntry{mhz, name, signal, 0};
}

// StationLabel supplies the unit and the name, so an unnamed station reads "95.500 MHz". The
// overloads below end here.
QString Listed(const TStationSlots& entries)
{
    QStringList out;
    for (const auto& s : entries)
        out << (s ? StationLabel(*s) : QStringLiteral("-"));
    return out.join(QStringLiteral(" | "));
}

// Each entry becomes a filled slot, so this form never shows "-".
QString Listed(const std::vector<TStationEntry>& entries)
{
    return Listed(TStationSlots(entries.begin(), entries.end()));
}

// Shows the empty buttons too, which lets a plan be compared position by position.
QString Listed(const TPresetButtons& buttons)
{
    return Listed(TStationSlots(buttons.begin(), buttons.end()));
}

} // namespace

class TestStationRules : public QObject
{
    Q_OBJECT
private slots:
    void limitsAreTheBandNarrowedToTheTuner()
    {
        // The tuner's 64.0 is raised to the band's 88.0, while 108.0 meets the band's upper end
        // and stays.
        const TTunerLimits vivid = LimitsFor(64.0, 108.0, 0.0000625);
        QCOMPARE(vivid.lowMHz, 88.0);
        QCOMPARE(vivid.highMHz, 108.0);
        // Each end is narrowed by itself: 87.0 becomes 88.0, but 107.5 is already inside the band
        // and remains the upper limit.
        const TTunerLimits isa = LimitsFor(87.0, 107.5, 0.05);
        QCOMPARE(isa.lowMHz, 88.0);
        QCOMPARE(isa.highMHz, 107.5);
        QCOMPARE(isa.stepMHz, 0.05);
    }

    void checkedAsTypedFrequencies_data()
    {
        QTest::addColumn<TStationSlots>("in");
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QStringList>("dropped");
        QTest::newRow("band edges are inside") << TStationSlots{At(88.0), At(108.0)} << 0.025
                                               << "88.000 MHz | 108.000 MHz" << QStringList{};
        // The band is tested on the frequency as given, before rounding: 108.001 would round to
        // 108.000 on a 25 kHz step and pass. Dropped stations leave no gap, so the kept text is
        // empty.
        QTest::newRow("outside the band")
            << TStationSlots{At(87.9, QStringLiteral("Low")), At(108.001), At(145.5)} << 0.025 << ""
            << QStringList{"87.900 MHz Low: outside the band 88.000 to 108.000 MHz",
                           "108.001 MHz: outside the band 88.000 to 108.000 MHz",
                           "145.500 MHz: outside the band 88.000 to 108.000 MHz"};
        // Both lie just under half a step above the raster: 95.512 is 3820.48 steps and goes to
        // 3820, 99.9874 is 3999.496 steps and goes to 3999.
        QTest::newRow("rounded to the card's 25 kHz")
            << TStationSlots{At(95.512), At(99.9874)} << 0.025 << "95.500 MHz | 99.975 MHz"
            << QStringList{};
        // 50 kHz apart is one station: the first keeps its place and takes the other's name.
        QTest::newRow("duplicates merged")
            << TStationSlots{At(95.5), At(99.0), At(95.55, QStringLiteral("Jazz")),
                             At(95.5, QStringLiteral("Again"))}
            << 0.025 << "95.500 MHz Jazz | 99.000 MHz"
            << QStringList{"95.550 MHz Jazz: the same station as 95.500 MHz",
                           "95.500 MHz Again: the same station as 95.500 MHz Jazz"};
        QTest::newRow("100 kHz apart are two") << TStationSlots{At(95.5), At(95.6)} << 0.025
                                               << "95.500 MHz | 95.600 MHz" << QStringList{};
        // An empty slot stands for an empty button, so removing it would move 91.000 from the
        // third place to the second.
        QTest::newRow("empty slots stay") << TStationSlots{At(90.0), std::nullopt, At(91.0)} << 0.0
                                          << "90.000 MHz | - | 91.000 MHz" << QStringList{};
        // Blanks at the ends go, and the line break inside becomes one blank.
        QTest::newRow("names made one line")
            << TStationSlots{At(90.0, QStringLiteral("  Two\nLines\t "))} << 0.0
            << "90.000 MHz Two Lines" << QStringList{};
        // NaN compares false with both limits, so a test for "below low or above high" alone would
        // let it pass. Its label has the name and no frequency.
        QTest::newRow("not a number")
            << TStationSlots{At(std::numeric_limits<double>::quiet_NaN(), QStringLiteral("X"))}
            << 0.025 << "" << QStringList{"X: outside the band 88.000 to 108.000 MHz"};
    }
    void checkedAsTypedFrequencies()
    {
        QFETCH(TStationSlots, in);
        QFETCH(double, step);
        QFETCH(QString, kept);
        QFETCH(QStringList, dropped);
        const TCheckedStations c = CheckStations(in, LimitsFor(88.0, 108.0, step));
        QCOMPARE(Listed(c.entries), kept);
        // The order counts as well as the text. In the row of duplicates the first message names
        // plain 95.500 MHz, the second 95.500 MHz Jazz, because the kept station has taken that
        // name by then; "Again" does not replace it.
        QCOMPARE(c.dropped, dropped);
    }

    void theLineOfADroppedStationIsNamed()
    {
        TStationEntry s = At(80.0);
        // At leaves the line at 0, for which the messages in the table above name no line.
        s.line = 7;
        const TCheckedStations c = CheckStations({s}, LimitsFor(88.0, 108.0, 0.025));
        QCOMPARE(c.dropped, QStringList{"80.000 MHz (line 7): outside the band 88.000 to "
                                        "108.000 MHz"});
    }

    void stationsOfASweep_data()
    {
        // A step holds its frequency, whether a station was sensed, and the meter's value, with -1
        // where there is no meter. In the first run below, 99.5 and 99.6 give 99.550, and the
        // sensed step at 99.8 counts although the sweep ends on it.
        QTest::addColumn<std::vector<TSweepStep>>("steps");
        QTest::addColumn<QString>("stations");
        QTest::newRow("nothing") << std::vector<TSweepStep>{{88.0, false, -1}, {88.1, false, -1}}
                                 << "";
        // A yes-or-no sense: a run of steps is one station at the run's middle.
        QTest::newRow("a run without a meter") << std::vector<TSweepStep>{{99.4, false, -1},
                                                                          {99.5, true, -1},
                                                                          {99.6, true, -1},
                                                                          {99.7, false, -1},
                                                                          {99.8, true, -1}}
                                               << "99.550 MHz | 99.800 MHz";
        QTest::newRow("a run with a meter: its peak")
            << std::vector<TSweepStep>{{99.4, true, 20000},
                                       {99.5, true, 60000},
                                       {99.6, true, 30000}}
            << "99.500 MHz";
        // With equal readings no step is the peak, so the run's middle decides, not its first
        // step.
        QTest::newRow("a flat meter: the middle") << std::vector<TSweepStep>{{99.4, true, 65535},
                                                                             {99.5, true, 65535},
                                                                             {99.6, true, 65535}}
                                                  << "99.500 MHz";
        // No unsensed step lies between these two, so the distance of 0.5 MHz alone has to part
        // them; as one run they would give 95.250.
        QTest::newRow("a gap between steps ends a run")
            << std::vector<TSweepStep>{{95.0, true, -1}, {95.5, true, -1}}
            << "95.000 MHz | 95.500 MHz";
        // The second 95.0 starts a new run, and its station must not be listed twice.
        QTest::newRow("met again after coming round")
            << std::vector<TSweepStep>{{95.0, true, -1}, {96.0, false, -1}, {95.0, true, -1}}
            << "95.000 MHz";
    }
    void stationsOfASweep()
    {
        QFETCH(std::vector<TSweepStep>, steps);
        QFETCH(QString, stations);
        QCOMPARE(Listed(StationsOfSweep(steps)), stations);
    }

    void strongestSixteenInBandOrder()
    {
        std::vector<TStationEntry> found;
        // 20 stations; the weakest four are the ones at 89, 93, 97 and 101 MHz.
        for (int i = 0; i < 20; ++i)
            found.push_back(At(88.0 + i, QString(), i % 4 == 1 && i < 16 ? 1000 + i : 50000 + i));
        QStringList left;
        const auto kept = StrongestInBandOrder(found, 16, &left);
        QCOMPARE(kept.size(), size_t(16));
        // The ranking picks the stations, but the result goes back to rising frequency.
        for (size_t i = 1; i < kept.size(); ++i)
            QVERIFY(kept[i - 1].mhz < kept[i].mhz);
        for (const auto& s : kept)
            QVERIFY(s.signal >= 50000);
        // Those left out come strongest first: 101 MHz has signal 1013, 97 has 1009, 93 has 1005
        // and 89 has 1001.
        QCOMPARE(left, (QStringList{"101.000 MHz: weaker than the 16 kept",
                                    "97.000 MHz: weaker than the 16 kept",
                                    "93.000 MHz: weaker than the 16 kept",
                                    "89.000 MHz: weaker than the 16 kept"}));
    }

    void withoutStrengthsTheFirstSixteen()
    {
        std::vector<TStationEntry> found;
        // The list runs down from 107 to 88 MHz and every signal is -1. The 16 kept are 88 to 103,
        // so "first" means lowest in the band and not first in the list. The call also leaves out
        // the optional list of those dropped.
        for (int i = 19; i >= 0; --i)
            found.push_back(At(88.0 + i));
        const auto kept = StrongestInBandOrder(found, 16);
        QCOMPARE(kept.front().mhz, 88.0);
        QCOMPARE(kept.back().mhz, 103.0);
    }

    void plans_data()
    {
        QTest::addColumn<TFillChoice>("choice");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("unplaced");
        // What the buttons held before, 99.0 "Mine" and 104.0, does not survive this choice, and
        // the slots beyond the three offered are empty.
        QTest::newRow("replace all") << TFillChoice::ReplaceAll
                                     << "90.000 MHz A | 95.000 MHz B | 99.000 MHz C | - | - | - "
                                        "| - | - | - | - | - | - | - | - | - | -"
                                     << QStringList{};
        // Button 1 holds 99.0 already; 2 and 3 are empty and get A and B; C is there already.
        QTest::newRow("only empty") << TFillChoice::OnlyEmpty
                                    << "99.000 MHz Mine | 90.000 MHz A | 95.000 MHz B | 104.000 "
                                       "MHz | - | - | - | - | - | - | - | - | - | - | - | -"
                                    << QStringList{"99.000 MHz C: on button 1 already"};
    }
    void plans()
    {
        QFETCH(TFillChoice, choice);
        QFETCH(QString, after);
        QFETCH(QStringList, unplaced);
        // All buttons start empty. Index 0 is button 1 in the messages, so index 3 is button 4.
        TPresetButtons now;
        now[0] = At(99.0, QStringLiteral("Mine"));
        now[3] = At(104.0);
        const TStationSlots offered{At(90.0, QStringLiteral("A")), At(95.0, QStringLiteral("B")),
                                    At(99.0, QStringLiteral("C"))};
        const TPresetPlan plan = PlanPresets(now, offered, choice);
        QCOMPARE(Listed(plan.after), after);
        QCOMPARE(plan.unplaced, unplaced);
    }

    void moreThanSixteenFindNoButton()
    {
        // Eighteen stations from 88 to 105 MHz: button 16 gets 103, and 104 and 105 are left over.
        TStationSlots offered;
        for (int i = 0; i < 18; ++i)
            offered.emplace_back(At(88.0 + i));
        const TPresetPlan all = PlanPresets({}, offered, TFillChoice::ReplaceAll);
        QCOMPARE(all.after[15]->mhz, 103.0);
        QCOMPARE(all.unplaced,
                 (QStringList{"104.000 MHz: no button left", "105.000 MHz: no button left"}));
        // Fifteen buttons hold 50 to 64 MHz, which matches nothing offered, so none of the 18 is
        // "already" there. Only button 16 is free; it takes 88.0 and the other 17 stay unplaced.
        TPresetButtons now;
        for (size_t i = 0; i < 15; ++i)
            now[i] = At(50.0 + double(i));
        const TPresetPlan empty = PlanPresets(now, offered, TFillChoice::OnlyEmpty);
        QCOMPARE(empty.after[15]->mhz, 88.0);
        QCOMPARE(empty.unplaced.size(), 17);
        QCOMPARE(empty.unplaced.front(), QStringLiteral("89.000 MHz: no empty button left"));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the .moc file has to be included here,
// after the class.
QTEST_GUILESS_MAIN(TestStationRules)
#include "tst_stationrules.moc"
