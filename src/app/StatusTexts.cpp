/*
 * Turns a 24-hour time into clock text: 00:05 gives "12:05 AM", 13:30 gives "01:30 PM".
 */
#include "app/StatusTexts.h"

QString ClockText(const QTime& time)
{
    const int h = time.hour();
    const int h12 = h % 12 == 0 ? 12 : h % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(h12, 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(h < 12 ? QLatin1String("AM") : QLatin1String("PM"));
}
