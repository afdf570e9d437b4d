/*
 * Checks the alarm's rules with no form: when an alarm next goes off, which preset texts the
 * station list offers, and how a frequency and the alarm's status are written. Qt Test runs each
 * slot whose name ends in _data first and then calls its partner once for every row, so a new case
 * is usually just a new row. Moments are compared as QDateTime, which makes a failure readable.
 */
#include "alarm/AlarmRules.h"
#include "fakes/FakeClock.h"
#include "platform/core/Clock.h"

#include <QLocale>
#include <QTest>

class TestAlarmRules : public QObject
{
    Q_OBJECT

private slots:
    void nextAlarmMoment_data();
    void nextAlarmMoment();
    void nextAlarmMomentReadsTheClock();
    void uniquePresetTexts_data();
    void uniquePresetTexts();
    void frequencyFieldText_data();
    void frequencyFieldText();
    void statusText();
};

void TestAlarmRules::nextAlarmMoment_data()
{
    QTest::addColumn<TDateTime>("timeOfDay");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("expected");
    const QDate day(2026, 1, 5);
    const TDateTime eight = EncodeTime(8, 0, 0, 0);
    QTest::newRow("a second before")
        << eight << QDateTime(day, QTime(7, 59, 59)) << QDateTime(day, QTime(8, 0));
    QTest::newRow("a millisecond before")
        << eight << QDateTime(day, QTime(7, 59, 59, 999)) << QDateTime(day, QTime(8, 0));
    // The result must lie strictly after now, so an alarm set at 08:00:00 for 08:00 waits a full
    // day, while one millisecond earlier still gives today.
    QTest::newRow("exactly at") << eight << QDateTime(day, QTime(8, 0))
                                << QDateTime(day.addDays(1), QTime(8, 0));
    QTest::newRow("half a minute after")
        << eight << QDateTime(day, QTime(8, 0, 30)) << QDateTime(day.addDays(1), QTime(8, 0));
    QTest::newRow("year end") << eight << QDateTime(QDate(2026, 12, 31), QTime(23, 0))
                              << QDateTime(QDate(2027, 1, 1), QTime(8, 0));
    QTest::newRow("midnight alarm") << EncodeTime(0, 0, 0, 0) << QDateTime(day, QTime(0, 0, 1))
                                    << QDateTime(day.addDays(1), QTime(0, 0));
    // Switching on again after days off: only the time of day of the old moment counts.
    QTest::newRow("old moment") << EncodeDate(2025, 12, 20) + EncodeTime(6, 30, 0, 0)
                                << QDateTime(day, QTime(5, 0)) << QDateTime(day, QTime(6, 30));
    // The same old moment as in the row above, but at 09:00 today's 06:30 has passed, so the
    // result moves to 6 January rather than staying on the 5th.
    QTest::newRow("old moment, later today")
        << EncodeDate(2025, 12, 20) + EncodeTime(6, 30, 0, 0) << QDateTime(day, QTime(9, 0))
        << QDateTime(day.addDays(1), QTime(6, 30));
}

void TestAlarmRules::nextAlarmMoment()
{
    QFETCH(TDateTime, timeOfDay);
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, expected);
    QCOMPARE(ToQDateTime(NextAlarmMoment(timeOfDay, ToDateTime(now))), expected);
}

void TestAlarmRules::nextAlarmMomentReadsTheClock()
{
    platform::FakeClock clock(QDateTime(QDate(2026, 1, 5), QTime(7, 59, 59)));
    const TDateTime eight = EncodeTime(8, 0, 0, 0);
    QCOMPARE(ToQDateTime(NextAlarmMoment(eight, clock)), QDateTime(QDate(2026, 1, 5), QTime(8, 0)));
    // The 1000 ms take the clock from 07:59:59 to exactly 08:00:00, where the answer changes from
    // the 5th to the 6th. A clock read once and kept would fail the second comparison.
    clock.advance(1000);
    QCOMPARE(ToQDateTime(NextAlarmMoment(eight, clock)), QDateTime(QDate(2026, 1, 6), QTime(8, 0)));
}

void TestAlarmRules::uniquePresetTexts_data()
{
    QTest::addColumn<QStringList>("presets");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("all default") << QStringList(16, QStringLiteral("101.100"))
                                 << QStringList{QStringLiteral("101.100")};
    QStringList distinct;
    // Width 7 with three decimals pads values below 100 with a blank, giving " 88.000" up to
    // "103.000", sixteen different texts.
    for (int i = 0; i < 16; ++i)
        distinct << QStringLiteral("%1").arg(88.0 + i, 7, 'f', 3);
    QTest::newRow("all distinct") << distinct << distinct;
    // Comparison ignores case but the first spelling stays: "Jazz" survives, "JAZZ" and "jazz"
    // drop out, and the second "101.100" goes too.
    QTest::newRow("order kept, first kept")
        << QStringList{"101.100", "Jazz", " 88.700", "JAZZ", "101.100", "jazz", "95.000"}
        << QStringList{"101.100", "Jazz", " 88.700", "95.000"};
    QTest::newRow("blank differs from none")
        << QStringList{"88.700", " 88.700"} << QStringList{"88.700", " 88.700"};
}

void TestAlarmRules::uniquePresetTexts()
{
    QFETCH(QStringList, presets);
    QFETCH(QStringList, expected);
    QCOMPARE(UniquePresetTexts(presets), expected);
}

void TestAlarmRules::frequencyFieldText_data()
{
    QTest::addColumn<double>("mhz");
    QTest::addColumn<QString>("expected");
    QTest::newRow("below 100") << 88.7 << " 88.700";
    QTest::newRow("above 100") << 101.1 << "101.100";
    QTest::newRow("rounded down") << 101.1004 << "101.100";
    QTest::newRow("rounded up") << 107.9996 << "108.000";
}

void TestAlarmRules::frequencyFieldText()
{
    QFETCH(double, mhz);
    QFETCH(QString, expected);
    // A German default locale would write a decimal comma, so this shows that the text keeps its
    // point. The locale is put back before QCOMPARE because a failing QCOMPARE returns at once and
    // would leave it set for later tests.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString text = FrequencyFieldText(mhz);
    QLocale::setDefault(QLocale::c());
    QCOMPARE(text, expected);
}

void TestAlarmRules::statusText()
{
    const TDateTime moment = ToDateTime(QDateTime(QDate(1999, 3, 2), QTime(8, 5)));
    QCOMPARE(AlarmStatusText(true, moment), QStringLiteral("Alarm set for: Mar 2, 1999  8:5 AM"));
    QCOMPARE(AlarmStatusText(false, moment), QStringLiteral("Alarm not active"));
}

QTEST_GUILESS_MAIN(TestAlarmRules)
#include "tst_AlarmRules.moc"
