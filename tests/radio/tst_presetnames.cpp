// The rules of a preset's name: its setting, its place in the hint and back.
#include "radio/PresetNames.h"

#include <QTest>

// Builds a hint from a seven-character frequency text and a name, then splits it again. The split
// goes by position and not by a search for the separator, so the frequency text must keep its full
// width, with a leading blank below 100 MHz.
class TestPresetNames : public QObject
{
    Q_OBJECT
private slots:
    void hints_data()
    {
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hint");
        // An empty name adds no separator: the hint is the seven characters alone, and reading the
        // name back gives an empty string.
        QTest::newRow("no name: the frequency text as before") << " 95.800"
                                                               << ""
                                                               << " 95.800";
        QTest::newRow("named") << " 95.800"
                               << "ALPHA"
                               << " 95.800 — ALPHA";
        QTest::newRow("three digits") << "101.100"
                                      << "Radio 1"
                                      << "101.100 — Radio 1";
        // The name holds the separator itself and still comes back whole, because only the one
        // right after the seventh character counts.
        QTest::newRow("a name with the separator in it") << "101.100"
                                                         << "A — B"
                                                         << "101.100 — A — B";
    }
    void hints()
    {
        QFETCH(QString, frequency);
        QFETCH(QString, name);
        QFETCH(QString, hint);
        QCOMPARE(PresetHint(frequency, name), hint);
        // Read back: the frequency is the first seven characters, the name what follows.
        QCOMPARE(PresetFrequencyOfHint(hint), frequency);
        QCOMPARE(PresetNameOfHint(hint), name);
    }

    // The text has eight characters and no separator, so it must not be cut to "101.100", nor its
    // last "0" be taken for a name.
    void anEditedHintWithoutANameConvertsWhole()
    {
        // As before names: a longer text from edited settings is tuned as it converts.
        QCOMPARE(PresetFrequencyOfHint(QStringLiteral("101.1000")), QStringLiteral("101.1000"));
        QCOMPARE(PresetNameOfHint(QStringLiteral("101.1000")), QString());
    }

    void settingNames()
    {
        QCOMPARE(PresetNameSettingName(1), QStringLiteral("PresetName1"));
        QCOMPARE(PresetNameSettingName(16), QStringLiteral("PresetName16"));
    }

    void cleanNames_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("kept");
        QTest::newRow("blanks around") << "  ALPHA  "
                                       << "ALPHA";
        QTest::newRow("runs of blanks") << "RADIO    1"
                                        << "RADIO 1";
        // Tab and line feed each end up as one blank, and the control character at the end leaves
        // no trailing blank behind.
        QTest::newRow("control characters") << QStringLiteral("A\tB\nC\x01") << "A B C";
        // Names are cut to 24 characters: of 40 given, the last 16 are dropped.
        QTest::newRow("too long") << QString(40, QLatin1Char('x')) << QString(24, QLatin1Char('x'));
        QTest::newRow("accents stay") << "Bayern 3 Ö"
                                      << "Bayern 3 Ö";
        QTest::newRow("empty") << ""
                               << "";
    }
    void cleanNames()
    {
        QFETCH(QString, given);
        QFETCH(QString, kept);
        QCOMPARE(CleanPresetName(given), kept);
    }
};

QTEST_GUILESS_MAIN(TestPresetNames)
#include "tst_presetnames.moc"
