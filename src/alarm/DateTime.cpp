/*
 * Converts moments between a day count whose fraction is the time of day, whole milliseconds,
 * QDateTime and text. Splitting and comparing go through DateTimeToMSecs, because fractions of a
 * day are seldom exact in binary. The text writers take a value apart with partsOf, while the two
 * readers check their text and hand the numbers to EncodeTime. Unusable input to the encoders and
 * readers ends in EConvertError. Values carry no time zone; they are wall-clock readings.
 */
#include "alarm/DateTime.h"

#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "platform/core/SysUtils.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <cmath>

namespace
{

constexpr qint64 kMSecsPerDay = 24LL * 60 * 60 * 1000;
// Day 0 of the count: 1 January 1900 is 2.0.
const QDate kEpochDate(1899, 12, 30);

struct TimeParts {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

TimeParts partsOf(TDateTime value)
{
    // The remainder takes the sign of the value, so a moment before the epoch needs a day added:
    // -0.25 gives -6 h, which becomes 18:00.
    qint64 ms = DateTimeToMSecs(value) % kMSecsPerDay;
    if (ms < 0) ms += kMSecsPerDay;
    const qint64 seconds = ms / 1000;
    return {int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60)};
}

int hour12(int hour)
{
    // Hours 0 and 12 both leave remainder 0 and are shown as 12; 13 becomes 1.
    const int h = hour % 12;
    return h == 0 ? 12 : h;
}

QLatin1String suffix(int hour)
{
    return hour < 12 ? QLatin1String("AM") : QLatin1String("PM");
}

// Never returns, so the readers go on after a call to it without checking again.
[[noreturn]] void notATime(const QString& text)
{
    throw EConvertError(QCoreApplication::translate("DateTime", "'%1' is not a valid time")
                            .arg(QuotedInMessage(text)));
}

// hour of the 12-hour clock and its suffix → hour of the day, or -1.
int hourOfDay(int hour, const QString& amPm)
{
    // The remainder below turns 12 into 0 before PM adds its 12 hours: 12 AM is 0, 12 PM is 12, 7
    // PM is 19.
    if (hour < 1 || hour > 12) return -1;
    const bool pm = amPm.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0;
    return hour % 12 + (pm ? 12 : 0);
}

} // namespace

TDateTime EncodeDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (year < 1 || year > 9999 || !date.isValid())
        throw EConvertError(
            QCoreApplication::translate("DateTime", "Invalid argument to date encode"));
    return TDateTime(kEpochDate.daysTo(date));
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        msec < 0 || msec > 999)
        throw EConvertError(
            QCoreApplication::translate("DateTime", "Invalid argument to time encode"));
    // Always below 1.0, so it can be added to a whole date: 7:30 is 27,000,000 ms, or 0.3125.
    return TDateTime((qint64(hour) * 3600 + minute * 60 + second) * 1000 + msec) / kMSecsPerDay;
}

TDateTime DateOf(TDateTime value)
{
    // Integer division cuts toward zero, so -1.25 gives -1.0 here and -0.25 from TimeOf; the two
    // parts still add up to the value.
    return MSecsToDateTime(DateTimeToMSecs(value) / kMSecsPerDay * kMSecsPerDay);
}

TDateTime TimeOf(TDateTime value)
{
    return MSecsToDateTime(DateTimeToMSecs(value) % kMSecsPerDay);
}

qint64 DateTimeToMSecs(TDateTime value)
{
    // Rounds to the nearest millisecond; truncating could turn a fraction stored slightly too low
    // into the millisecond before.
    return std::llround(value * double(kMSecsPerDay));
}

TDateTime MSecsToDateTime(qint64 msecs)
{
    // Whole days and the time of day apart, so that the integral part stays exact.
    const qint64 days = msecs / kMSecsPerDay;
    return TDateTime(days) + TDateTime(msecs - days * kMSecsPerDay) / kMSecsPerDay;
}

TDateTime ToDateTime(const QDateTime& value)
{
    if (!value.isValid()) return kDateTimeEpoch;
    // Takes the date and time as the QDateTime shows them, so across a daylight saving change the
    // difference of two values is not the elapsed time.
    return MSecsToDateTime(kEpochDate.daysTo(value.date()) * kMSecsPerDay +
                           value.time().msecsSinceStartOfDay());
}

QDateTime ToQDateTime(TDateTime value)
{
    const qint64 ms = DateTimeToMSecs(value);
    qint64 days = ms / kMSecsPerDay;
    qint64 rest = ms % kMSecsPerDay;
    // QTime can't hold a negative time, so a day is borrowed: -0.25 becomes 18:00 on 29 December
    // 1899.
    if (rest < 0) {
        rest += kMSecsPerDay;
        --days;
    }
    return QDateTime(kEpochDate.addDays(days), QTime::fromMSecsSinceStartOfDay(int(rest)));
}

TDateTime Now(const platform::Clock& clock)
{
    return ToDateTime(clock.now());
}

QString TimeFieldText(TDateTime value)
{
    const TimeParts t = partsOf(value);
    // Seconds are dropped, not rounded, so 7:30:59 shows as 07:30 AM.
    return QStringLiteral("%1:%2 %3")
        .arg(hour12(t.hour), 2, 10, QLatin1Char('0'))
        .arg(t.minute, 2, 10, QLatin1Char('0'))
        .arg(suffix(t.hour));
}

TDateTime TimeFieldToTime(const QString& text)
{
    // Static, so the pattern is compiled once, on the first call. The suffix is required here,
    // unlike in StoredTimeToTime.
    static const QRegularExpression form(
        QStringLiteral("^\\s*([0-9]{1,2}):([0-9]{2})\\s*([AP]M)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) notATime(text);
    const int hour = hourOfDay(m.captured(1).toInt(), m.captured(3));
    const int minute = m.captured(2).toInt();
    // The pattern checks only the digit count; hours 0 and 13 to 99 come back as -1 from
    // hourOfDay.
    if (hour < 0 || minute > 59) notATime(text);
    return EncodeTime(hour, minute, 0, 0);
}

QString StoredTimeText(TDateTime value)
{
    const TimeParts t = partsOf(value);
    return QStringLiteral("%1:%2:%3 %4")
        .arg(hour12(t.hour))
        .arg(t.minute, 2, 10, QLatin1Char('0'))
        .arg(t.second, 2, 10, QLatin1Char('0'))
        .arg(suffix(t.hour));
}

// Accepts hour and minute, then optional seconds and an optional suffix, with blanks allowed
// between the parts. The helpers share the position i and move it past what they accept.
TDateTime StoredTimeToTime(const QString& text)
{
    // Read by hand: this runs at every start, where a regular expression would bring its
    // engine's pages and compilation into the start-up (about 400 KiB resident).
    qsizetype i = 0;
    const auto blanks = [&] {
        while (i < text.size() && text[i].isSpace())
            ++i;
    };
    const auto number = [&](int& value) {
        int digits = 0;
        value = 0;
        // Stops after two digits; a third stays unread and fails the next step, so "123:00" is
        // refused.
        for (; digits < 2 && i < text.size() && text[i] >= QLatin1Char('0') &&
               text[i] <= QLatin1Char('9');
             ++i, ++digits)
            value = value * 10 + (text[i].unicode() - '0');
        return digits > 0;
    };
    const auto take = [&](char c) {
        if (i >= text.size() || text[i] != QLatin1Char(c)) return false;
        ++i;
        return true;
    };
    int hour = 0, minute = 0, second = 0;
    blanks();
    if (!number(hour)) notATime(text);
    blanks();
    if (!take(':')) notATime(text);
    blanks();
    if (!number(minute)) notATime(text);
    blanks();
    // Without a second colon the seconds stay 0, so "7:5" reads as 7:05:00.
    if (take(':')) {
        blanks();
        if (!number(second)) notATime(text);
        blanks();
    }
    QString amPm;
    if (i + 1 < text.size() && QStringLiteral("AaPp").contains(text[i]) &&
        (text[i + 1] == QLatin1Char('M') || text[i + 1] == QLatin1Char('m'))) {
        amPm = text.mid(i, 2);
        i += 2;
    }
    blanks();
    // Anything left over, such as a lone "A" or a word after the time, makes the whole text
    // invalid.
    if (i != text.size()) notATime(text);
    // The suffix decides the clock: "13:00" is accepted as a 24-hour time, "13:00 PM" is refused.
    if (!amPm.isEmpty())
        hour = hourOfDay(hour, amPm);
    else if (hour > 23)
        hour = -1;
    if (hour < 0 || minute > 59 || second > 59) notATime(text);
    return EncodeTime(hour, minute, second, 0);
}

QString MomentText(TDateTime value)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate date = ToQDateTime(value).date();
    // Beyond the calendar there is no month to name.
    if (!date.isValid()) return QString();
    // partsOf and ToQDateTime both borrow a day before the epoch, so the date and time shown
    // belong to the same moment.
    const TimeParts t = partsOf(value);
    return QStringLiteral("%1 %2, %3  %4:%5 %6")
        .arg(QLatin1String(months[date.month() - 1]))
        .arg(date.day())
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(hour12(t.hour))
        .arg(t.minute)
        .arg(suffix(t.hour));
}
