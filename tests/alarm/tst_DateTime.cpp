/*
 * Checks the conversions between calendar times, day-count numbers and the three text forms used
 * for times: the edit field, the stored setting and the status message. Encoding is tested first,
 * since the text tests build their inputs with EncodeDate() and EncodeTime(). Each text form has
 * fixed examples, and the field and stored forms are also parsed back, with lists of texts to
 * accept and refuse and a sweep that writes and rereads many times of day.
 */
#include "alarm/DateTime.h"
#include "platform/core/Exception.h"

#include <QLocale>
#include <QTest>

class TestDateTime : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around every data row, so all conversions here run under
    // a German default locale. Text that followed the locale would differ in month names or AM/PM
    // and fail.
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void encodesDaysFromEpoch_data();
    void encodesDaysFromEpoch();
    void encodeRejectsOutOfRange_data();
    void encodeRejectsOutOfRange();
    void nextDaySumsCompareEqual();

    void timeFieldText_data();
    void timeFieldText();
    void timeFieldAccepts_data();
    void timeFieldAccepts();
    void timeFieldRejects_data();
    void timeFieldRejects();
    void timeFieldRoundTripsEveryMinute();

    void storedTimeText_data();
    void storedTimeText();
    void storedTimeAccepts_data();
    void storedTimeAccepts();
    void storedTimeRejects_data();
    void storedTimeRejects();
    void storedTimeRoundTripsEverySecondOfAnHour();

    void momentText_data();
    void momentText();
};

void TestDateTime::encodesDaysFromEpoch_data()
{
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<double>("expected");
    QTest::newRow("epoch") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
    // Day 0 is 30 December 1899, so 1 January 1900 is day 2 and noon adds half a day. The rows use
    // quarter days because binary fractions hold them exactly.
    QTest::newRow("1 Jan 1900 noon") << QDateTime(QDate(1900, 1, 1), QTime(12, 0)) << 2.5;
    QTest::newRow("2 Mar 1999 6:00") << QDateTime(QDate(1999, 3, 2), QTime(6, 0)) << 36221.25;
    QTest::newRow("1 Jan 2000 18:00") << QDateTime(QDate(2000, 1, 1), QTime(18, 0)) << 36526.75;
}

void TestDateTime::encodesDaysFromEpoch()
{
    QFETCH(QDateTime, local);
    QFETCH(double, expected);
    // Seconds are passed as 0, so a row with seconds in its local time would not match its
    // expected value.
    const TDateTime encoded =
        EncodeDate(local.date().year(), local.date().month(), local.date().day()) +
        EncodeTime(local.time().hour(), local.time().minute(), 0, 0);
    QCOMPARE(encoded, expected);
    QCOMPARE(ToDateTime(local), expected);
    QCOMPARE(ToQDateTime(expected), local);
    // The whole part of the number is the date and the fraction the time: 36221.25 splits into day
    // 36221 and 0.25, which is 06:00.
    QCOMPARE(DateOf(expected), std::floor(expected));
    QCOMPARE(TimeOf(expected), expected - std::floor(expected));
}

void TestDateTime::encodeRejectsOutOfRange_data()
{
    // This flag decides what a, b and c mean: year, month and day when true, hour, minute and
    // second when false.
    QTest::addColumn<bool>("date");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("c");
    QTest::newRow("30 Feb") << true << 2026 << 2 << 30;
    QTest::newRow("month 13") << true << 2026 << 13 << 1;
    QTest::newRow("year 0") << true << 0 << 1 << 1;
    QTest::newRow("hour 24") << false << 24 << 0 << 0;
    QTest::newRow("minute 60") << false << 8 << 60 << 0;
    QTest::newRow("second -1") << false << 8 << 0 << -1;
}

void TestDateTime::encodeRejectsOutOfRange()
{
    QFETCH(bool, date);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, c);
    // The conditional evaluates only the chosen call, so the exception must come from the encoder
    // the row is about.
    QVERIFY_THROWS_EXCEPTION(EConvertError, date ? EncodeDate(a, b, c) : EncodeTime(a, b, c, 0));
}

void TestDateTime::nextDaySumsCompareEqual()
{
    // "moment + 1" must be the same moment as the next day encoded directly, for every minute.
    const TDateTime day = EncodeDate(2026, 1, 5);
    // Adding 1.0 to a sum of fractions can round differently from adding the time to the next day,
    // so the raw numbers may differ in their last bits. Comparing whole milliseconds over all 1440
    // minutes shows that such differences never reach the alarm's moment.
    for (int minute = 0; minute < 24 * 60; ++minute) {
        const TDateTime t = EncodeTime(minute / 60, minute % 60, 0, 0);
        const TDateTime viaSum = day + t + 1.0;
        const TDateTime direct = EncodeDate(2026, 1, 6) + t;
        QCOMPARE(DateTimeToMSecs(viaSum), DateTimeToMSecs(direct));
        QCOMPARE(ToQDateTime(viaSum),
                 QDateTime(QDate(2026, 1, 6), QTime(minute / 60, minute % 60)));
    }
}

void TestDateTime::timeFieldText_data()
{
    QTest::addColumn<TDateTime>("time");
    QTest::addColumn<QString>("expected");
    QTest::newRow("midnight") << EncodeTime(0, 0, 0, 0) << "12:00 AM";
    QTest::newRow("quarter past midnight") << EncodeTime(0, 15, 0, 0) << "12:15 AM";
    QTest::newRow("morning") << EncodeTime(8, 30, 0, 0) << "08:30 AM";
    QTest::newRow("noon") << EncodeTime(12, 0, 0, 0) << "12:00 PM";
    QTest::newRow("quarter past noon") << EncodeTime(12, 15, 0, 0) << "12:15 PM";
    QTest::newRow("afternoon") << EncodeTime(13, 5, 0, 0) << "01:05 PM";
    QTest::newRow("last minute") << EncodeTime(23, 59, 0, 0) << "11:59 PM";
    // Seconds are cut off, not rounded: 20:30:59 shows as 08:30 PM, and the date part has no
    // effect.
    QTest::newRow("with date and seconds")
        << EncodeDate(2026, 1, 5) + EncodeTime(20, 30, 59, 0) << "08:30 PM";
    QTest::newRow("eight as one third") << 1.0 / 3.0 << "08:00 AM";
    // A day has 86,400,000 ms, so 1e-12 of a day is less than a ten-thousandth of a millisecond.
    // Cutting the raw fraction down to minutes would show 07:59 here, so tiny errors must be
    // rounded away first.
    QTest::newRow("just below eight") << 1.0 / 3.0 - 1e-12 << "08:00 AM";
}

void TestDateTime::timeFieldText()
{
    QFETCH(TDateTime, time);
    QFETCH(QString, expected);
    QCOMPARE(TimeFieldText(time), expected);
}

void TestDateTime::timeFieldAccepts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("expected");
    QTest::newRow("12 AM is midnight") << "12:15 AM" << QTime(0, 15);
    QTest::newRow("12 PM is noon") << "12:15 PM" << QTime(12, 15);
    QTest::newRow("PM adds twelve") << "08:30 PM" << QTime(20, 30);
    QTest::newRow("AM") << "08:00 AM" << QTime(8, 0);
    // The first hour position may stay blank, so " 8:30 PM" and "1:05 AM" are both complete times.
    QTest::newRow("empty optional digit") << " 8:30 PM" << QTime(20, 30);
    QTest::newRow("one digit") << "1:05 AM" << QTime(1, 5);
    QTest::newRow("last minute") << "11:59 PM" << QTime(23, 59);
    QTest::newRow("lower case") << "07:45 pm" << QTime(19, 45);
}

void TestDateTime::timeFieldAccepts()
{
    QFETCH(QString, text);
    QFETCH(QTime, expected);
    const TDateTime t = TimeFieldToTime(text);
    // A parsed time carries no date, its whole part being 0, so callers can add it to any day.
    QCOMPARE(DateOf(t), 0.0);
    QCOMPARE(ToQDateTime(t).time(), expected);
}

void TestDateTime::timeFieldRejects_data()
{
    QTest::addColumn<QString>("text");
    // With AM or PM the hour runs from 1 to 12, so both 00 and 13 are refused rather than
    // reinterpreted.
    QTest::newRow("hour zero") << "00:15 AM";
    QTest::newRow("hour thirteen") << "13:15 PM";
    QTest::newRow("minute sixty") << "08:60 AM";
    QTest::newRow("one minute digit") << "08:3 PM";
    QTest::newRow("no suffix") << "08:30";
    QTest::newRow("bad suffix") << "08:30 XM";
    QTest::newRow("trailing junk") << "08:30 PMX";
    QTest::newRow("blank field") << "  :   ";
    QTest::newRow("empty") << "";
    // These are the Arabic-Indic digits three and zero. Unicode counts them as digits, but the
    // field takes only 0 to 9.
    QTest::newRow("foreign digits") << QString::fromUtf8("08:\u0663\u0660 PM");
}

void TestDateTime::timeFieldRejects()
{
    QFETCH(QString, text);
    // Caught by hand because the message matters as well as the type. It quotes the input
    // unchanged, blanks included, and has no full stop; QFAIL ends the row if nothing is thrown.
    try {
        TimeFieldToTime(text);
        QFAIL("accepted");
    } catch (const EConvertError& e) {
        QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid time").arg(text));
    }
}

void TestDateTime::timeFieldRoundTripsEveryMinute()
{
    for (int minute = 0; minute < 24 * 60; ++minute) {
        const TDateTime t = EncodeTime(minute / 60, minute % 60, 0, 0);
        // The field text has no seconds, so only times on a whole minute survive the round trip,
        // and the loop produces just those.
        QCOMPARE(DateTimeToMSecs(TimeFieldToTime(TimeFieldText(t))), DateTimeToMSecs(t));
    }
}

void TestDateTime::storedTimeText_data()
{
    QTest::addColumn<TDateTime>("time");
    QTest::addColumn<QString>("expected");
    QTest::newRow("default") << EncodeTime(8, 0, 0, 0) << "8:00:00 AM";
    // The hour has no leading zero but minutes and seconds always have two digits: 20:05:09
    // becomes 8:05:09 PM.
    QTest::newRow("evening") << EncodeTime(20, 5, 9, 0) << "8:05:09 PM";
    QTest::newRow("midnight") << EncodeTime(0, 0, 0, 0) << "12:00:00 AM";
    QTest::newRow("noon") << EncodeTime(12, 30, 0, 0) << "12:30:00 PM";
    QTest::newRow("date ignored") << EncodeDate(2026, 3, 1) + EncodeTime(23, 59, 59, 0)
                                  << "11:59:59 PM";
}

void TestDateTime::storedTimeText()
{
    QFETCH(TDateTime, time);
    QFETCH(QString, expected);
    // The German default locale of init() must not show through.
    QCOMPARE(StoredTimeText(time), expected);
}

void TestDateTime::storedTimeAccepts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("expected");
    QTest::newRow("written form") << "8:00:00 AM" << QTime(8, 0);
    QTest::newRow("default form") << "8:00 AM" << QTime(8, 0);
    QTest::newRow("field form") << "08:30 PM" << QTime(20, 30);
    QTest::newRow("seconds") << "8:05:09 PM" << QTime(20, 5, 9);
    QTest::newRow("midnight") << "12:00:00 AM" << QTime(0, 0);
    QTest::newRow("noon") << "12:00 PM" << QTime(12, 0);
    // Without a suffix the hour is read on the 24-hour clock, so 20:00 is valid here although the
    // edit field insists on AM or PM.
    QTest::newRow("24-hour") << "20:00" << QTime(20, 0);
    QTest::newRow("24-hour seconds") << "07:15:30" << QTime(7, 15, 30);
    QTest::newRow("lower case, no blank") << "8:00pm" << QTime(20, 0);
    QTest::newRow("surrounding blanks") << "  8:00 AM  " << QTime(8, 0);
}

void TestDateTime::storedTimeAccepts()
{
    QFETCH(QString, text);
    QFETCH(QTime, expected);
    const TDateTime t = StoredTimeToTime(text);
    QCOMPARE(DateOf(t), 0.0);
    QCOMPARE(ToQDateTime(t).time(), expected);
}

void TestDateTime::storedTimeRejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("hour only") << "8";
    QTest::newRow("hour 24") << "24:00";
    // A suffix limits the hour to 1 to 12 even in this more lenient parser, so 13:00 alone would
    // pass but 13:00 PM does not.
    QTest::newRow("13 PM") << "13:00 PM";
    QTest::newRow("0 AM") << "0:30 AM";
    QTest::newRow("minute 60") << "8:60 AM";
    QTest::newRow("second 60") << "8:00:60";
    QTest::newRow("bad suffix") << "8:00:00 XM";
    QTest::newRow("words") << "acht Uhr";
}

void TestDateTime::storedTimeRejects()
{
    QFETCH(QString, text);
    try {
        StoredTimeToTime(text);
        QFAIL("accepted");
    } catch (const EConvertError& e) {
        QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid time").arg(text));
    }
}

void TestDateTime::storedTimeRoundTripsEverySecondOfAnHour()
{
    // The four hours cover the special cases of the 12-hour clock: midnight written as 12 AM, a
    // plain morning hour, noon as 12 PM, and the last hour of the day. Together they make 14,400
    // round trips.
    for (int hour : {0, 8, 12, 23}) {
        for (int second = 0; second < 3600; ++second) {
            const TDateTime t = EncodeTime(hour, second / 60, second % 60, 0);
            QCOMPARE(DateTimeToMSecs(StoredTimeToTime(StoredTimeText(t))), DateTimeToMSecs(t));
        }
    }
}

void TestDateTime::momentText_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("expected");
    // Neither day, hour nor minute is padded, and two blanks separate date and time, so 08:05
    // reads "8:5 AM" and midnight "12:0 AM". Month names stay English under the German locale.
    QTest::newRow("no leading zeros")
        << QDateTime(QDate(1999, 3, 2), QTime(8, 5)) << "Mar 2, 1999  8:5 AM";
    QTest::newRow("evening") << QDateTime(QDate(2026, 12, 31), QTime(23, 59))
                             << "Dec 31, 2026  11:59 PM";
    QTest::newRow("midnight") << QDateTime(QDate(2026, 5, 1), QTime(0, 0))
                              << "May 1, 2026  12:0 AM";
    QTest::newRow("noon") << QDateTime(QDate(2026, 10, 10), QTime(12, 30))
                          << "Oct 10, 2026  12:30 PM";
}

void TestDateTime::momentText()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, expected);
    QCOMPARE(MomentText(ToDateTime(moment)), expected);
}

// No widgets are used, so a QCoreApplication is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestDateTime)
#include "tst_DateTime.moc"
