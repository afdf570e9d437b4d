/*
 * Works out the next alarm moment and builds the alarm's display texts, keeping no state between
 * calls.
 */
#include "alarm/AlarmRules.h"

#include "platform/core/Clock.h"

#include <QCoreApplication>

TDateTime NextAlarmMoment(TDateTime timeOfDay, TDateTime now)
{
    TDateTime moment = DateOf(now) + TimeOf(timeOfDay);
    // Compared in whole milliseconds, so rounding error in the sum can't make an equal moment look
    // later: 7:00 asked at exactly 7:00 gives tomorrow.
    if (DateTimeToMSecs(moment) <= DateTimeToMSecs(now)) moment += 1.0;
    return moment;
}

TDateTime NextAlarmMoment(TDateTime timeOfDay, const platform::Clock& clock)
{
    return NextAlarmMoment(timeOfDay, Now(clock));
}

QStringList UniquePresetTexts(const QStringList& presets)
{
    QStringList list;
    for (const QString& text : presets) {
        if (!list.contains(text, Qt::CaseInsensitive)) list.append(text);
    }
    return list;
}

QString FrequencyFieldText(double mhz)
{
    // Plain %1 formats in the C locale, so the decimal separator is a point everywhere.
    return QStringLiteral("%1").arg(mhz, 7, 'f', 3);
}

QString AlarmStatusText(bool active, TDateTime moment)
{
    if (!active) return QCoreApplication::translate("AlarmRules", "Alarm not active");
    return QCoreApplication::translate("AlarmRules", "Alarm set for: ") + MomentText(moment);
}
