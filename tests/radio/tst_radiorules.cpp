/*
 * Checks the plain rules behind tuning without a window or a card: how a step wraps at 88 and 108
 * MHz, how the step size cycles, which frequencies count as in band, and how a read-out becomes a
 * preset's text. Where a function has a partner ending in _data, that one fills a table and the
 * test runs once for each row. The rules are called with values and judged by what they return, so
 * the tests share no state and need no order.
 */
#include "radio/RadioRules.h"
#include "tuner/Frequency.h"

#include <QTest>

class TestRadioRules : public QObject
{
    Q_OBJECT
private slots:
    void wrapping_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("step"); // signed: up when positive
        QTest::addColumn<double>("to");
        // The sum 108.5 is past the top, so the step lands on the other edge itself. The extra 0.5
        // is dropped, not carried on to 88.5.
        QTest::newRow("107.5 +1 past the top lands on 88.0") << 107.5 << 1.0 << 88.0;
        // Reaching an edge exactly is not passing it: 108.0 is kept, and only the next step up
        // wraps.
        QTest::newRow("107.0 +1 lands on 108.0 and stays") << 107.0 << 1.0 << 108.0;
        QTest::newRow("88.5 -1 past the bottom lands on 108.0") << 88.5 << -1.0 << 108.0;
        QTest::newRow("89.0 -1 lands on 88.0 and stays") << 89.0 << -1.0 << 88.0;
        QTest::newRow("108.0 +0.1 wraps to 88.0") << 108.0 << 0.1 << 88.0;
        QTest::newRow("88.0 -0.1 wraps to 108.0") << 88.0 << -0.1 << 108.0;
        // Only the edge in the direction of the step is tested. Down from 110 gives 109, which is
        // not below 88 and so stands, while up gives 111, which is above 108 and wraps.
        QTest::newRow("110.0 -1 above the band steps") << 110.0 << -1.0 << 109.0;
        QTest::newRow("110.0 +1 above the band jumps to 88.0") << 110.0 << 1.0 << 88.0;
        QTest::newRow("80.0 +1 below the band steps") << 80.0 << 1.0 << 81.0;
        QTest::newRow("80.0 -1 below the band jumps to 108.0") << 80.0 << -1.0 << 108.0;
        QTest::newRow("107.95 +0.1 no overshoot carried") << 107.95 << 0.1 << 88.0;
        QTest::newRow("88.05 -0.1 no overshoot carried") << 88.05 << -0.1 << 108.0;
        // A rule that rounded to tenths would give 101.1 again, and a step of 0.001 would never
        // move.
        QTest::newRow("no grid: 101.1 +0.001") << 101.1 << 0.001 << 101.1 + 0.001;
        QTest::newRow("fine inside the band") << 95.5 << -0.025 << 95.5 - 0.025;
    }
    void wrapping()
    {
        QFETCH(double, from);
        QFETCH(double, step);
        QFETCH(double, to);
        // Both functions take a positive size, so the table's sign picks the function and is then
        // removed: -0.1 becomes StepDown(from, 0.1).
        const double got = step > 0 ? StepUp(from, step) : StepDown(from, -step);
        // Plain floating-point sums: exactly what the addition gives, nothing snapped.
        QCOMPARE(got, to);
    }

    void stepCycle_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("0.500") << "0.500"
                               << "0.250";
        QTest::newRow("0.250") << "0.250"
                               << "0.100";
        QTest::newRow("0.100") << "0.100"
                               << "0.050";
        QTest::newRow("0.050") << "0.050"
                               << "0.025";
        QTest::newRow("0.025") << "0.025"
                               << "0.001";
        QTest::newRow("0.001 back to the start") << "0.001"
                                                 << "0.500";
        // A text that is not in the cycle comes back as it was, so an unknown step stays where it
        // is on every click.
        QTest::newRow("other text unchanged") << "0.200"
                                              << "0.200";
        // The text is matched as it stands, without trimming or conversion to a number, so the
        // leading blank alone keeps it out of the cycle.
        QTest::newRow("compared exactly") << " 0.100"
                                          << " 0.100";
        QTest::newRow("empty") << ""
                               << "";
    }
    void stepCycle()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QCOMPARE(NextTuneStepText(before), after);
    }

    void fourClicksFromTheStartReachHalfAMegahertz()
    {
        // The four clicks go 0.050, 0.025, 0.001 and 0.500. The cycle has six texts, so six more
        // end on the same one.
        QString text = QStringLiteral("0.100");
        for (int i = 0; i < 4; ++i)
            text = NextTuneStepText(text);
        QCOMPARE(text, QStringLiteral("0.500"));
        // A full round comes back.
        for (int i = 0; i < 6; ++i)
            text = NextTuneStepText(text);
        QCOMPARE(text, QStringLiteral("0.500"));
    }

    void bandCheck_data()
    {
        QTest::addColumn<double>("mhz");
        QTest::addColumn<bool>("inside");
        // Both edges belong to the band, in line with the steps, which may land on them.
        QTest::newRow("88 itself") << 88.0 << true;
        QTest::newRow("108 itself") << 108.0 << true;
        QTest::newRow("87.9") << 87.9 << false;
        QTest::newRow("108.001") << 108.001 << false;
        QTest::newRow("0 from an empty box") << 0.0 << false;
        QTest::newRow("inside") << 101.1 << true;
        QTest::newRow("infinity") << qInf() << false;
    }
    void bandCheck()
    {
        QFETCH(double, mhz);
        QFETCH(bool, inside);
        QCOMPARE(InBand(mhz), inside);
    }

    void presetText_data()
    {
        QTest::addColumn<QString>("readout");
        QTest::addColumn<QString>("text");
        QTest::newRow("below 100 gets a leading blank") << " 95.500"
                                                        << " 95.500";
        QTest::newRow("above 100") << "101.100"
                                   << "101.100";
        // Short text is converted to a number and written anew with three decimals, padded on the
        // left to seven characters.
        QTest::newRow("raw stored text is formatted again") << "95.5"
                                                            << " 95.500";
        QTest::newRow("rounded to three decimals") << "95.1236"
                                                   << " 95.124";
        QTest::newRow("out of band kept") << "110"
                                          << "110.000";
        // With three decimals this is "1234.500", eight characters, so the last one is cut off.
        QTest::newRow("cut to seven characters") << "1234.5"
                                                 << "1234.50";
        // Text that is no number converts to 0, which is padded with two blanks to the usual
        // width.
        QTest::newRow("no number gives zero") << "abc"
                                              << "  0.000";
    }
    void presetText()
    {
        QFETCH(QString, readout);
        QFETCH(QString, text);
        QCOMPARE(PresetText(readout), text);
        // A named preset's hint is split after seven characters, so a longer text would run into
        // the name.
        QVERIFY(PresetText(readout).size() <= 7);
    }

    void presetSettingNames()
    {
        QCOMPARE(PresetSettingName(1), QStringLiteral("Preset1"));
        QCOMPARE(PresetSettingName(16), QStringLiteral("Preset16"));
    }
};

QTEST_GUILESS_MAIN(TestRadioRules)
#include "tst_radiorules.moc"
