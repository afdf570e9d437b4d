/*
 * Writes a radio's status as a title, as a line for people and as a JSON object, and reads the
 * object back. StatusJson and StatusFromJson must agree on keys, types and units, so a change to
 * one needs the same change in the other. In the object a preset of 0 is null and the volume is a
 * fraction of full, and reading turns both back.
 */
#include "remote/RemoteStatus.h"

#include <QJsonValue>
#include <cmath>

namespace
{

QString mhzText(double mhz)
{
    // The decimal point is a dot in any locale, and the three places are kept: 95.8 gives
    // "95.800".
    return QString::number(mhz, 'f', 3);
}

// A JSON number with the frequency's three decimals, not a binary fraction's tail.
double rounded(double mhz)
{
    // 95.8000001 becomes 95800 and then 95.8, which JSON prints in its short form.
    return std::round(mhz * 1000.0) / 1000.0;
}

} // namespace

QString StatusTitle(const TRemoteStatus& status)
{
    return status.station.isEmpty() ? mhzText(status.frequency) + QStringLiteral(" MHz")
                                    : status.station;
}

QString StatusLine(const TRemoteStatus& status)
{
    QStringList parts;
    parts << mhzText(status.frequency) + QStringLiteral(" MHz");
    parts << (status.station.isEmpty() ? QStringLiteral("no station name")
                                       : QLatin1Char('"') + status.station + QLatin1Char('"'));
    parts << (status.stereo ? QStringLiteral("stereo") : QStringLiteral("mono"));
    parts << (status.muted ? QStringLiteral("muted") : QStringLiteral("playing"));
    parts << (status.preset > 0 ? QStringLiteral("preset %1").arg(status.preset)
                                : QStringLiteral("no preset"));
    // The alarm's time and frequency are shown just when it is active, while the JSON carries them
    // either way. "AP" makes the hours twelve-hour: 20:00 is "08:00 PM".
    parts << (status.alarmActive ? QStringLiteral("alarm at %1 to %2 MHz")
                                       .arg(status.alarmTime.toString(QStringLiteral("hh:mm AP")),
                                            mhzText(status.alarmFrequency))
                                 : QStringLiteral("alarm off"));
    return parts.join(QStringLiteral(", "));
}

QJsonObject StatusJson(const TRemoteStatus& status)
{
    // Twenty-four-hour time, so that no AM or PM is needed to read it back. An invalid time
    // becomes an empty string, and StatusFromJson refuses the object.
    QJsonObject alarm{{QStringLiteral("active"), status.alarmActive},
                      {QStringLiteral("time"), status.alarmTime.toString(QStringLiteral("HH:mm"))},
                      {QStringLiteral("frequency"), rounded(status.alarmFrequency)}};
    return QJsonObject{
        {QStringLiteral("frequency"), rounded(status.frequency)},
        {QStringLiteral("station"), status.station},
        {QStringLiteral("muted"), status.muted},
        {QStringLiteral("stereo"), status.stereo},
        {QStringLiteral("preset"),
         status.preset > 0 ? QJsonValue(status.preset) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("alarm"), alarm},
        {QStringLiteral("volume"), double(status.volumeStep) / kRemoteVolumeSteps},
    };
}

std::optional<TRemoteStatus> StatusFromJson(const QJsonObject& json)
{
    const QJsonValue alarm = json.value(QStringLiteral("alarm"));
    const QJsonValue preset = json.value(QStringLiteral("preset"));
    if (!json.value(QStringLiteral("frequency")).isDouble() ||
        !json.value(QStringLiteral("station")).isString() ||
        !json.value(QStringLiteral("muted")).isBool() ||
        !json.value(QStringLiteral("stereo")).isBool() || !(preset.isNull() || preset.isDouble()) ||
        !alarm.isObject() || !json.value(QStringLiteral("volume")).isDouble())
        return std::nullopt;
    const QJsonObject a = alarm.toObject();
    TRemoteStatus s;
    s.frequency = json.value(QStringLiteral("frequency")).toDouble();
    // Caps the length of a name that came from outside.
    s.station = json.value(QStringLiteral("station")).toString().left(256);
    s.muted = json.value(QStringLiteral("muted")).toBool();
    s.stereo = json.value(QStringLiteral("stereo")).toBool();
    // toInt gives 0 for a number that is not whole, so 3.5 reads as no preset.
    s.preset = preset.isNull() ? 0 : preset.toInt();
    // The alarm's members have no type test above: a missing active reads as false and a missing
    // frequency as 0. The time is tested at the end.
    s.alarmActive = a.value(QStringLiteral("active")).toBool();
    s.alarmTime =
        QTime::fromString(a.value(QStringLiteral("time")).toString(), QStringLiteral("HH:mm"));
    s.alarmFrequency = a.value(QStringLiteral("frequency")).toDouble();
    // The reverse of the division in StatusJson: 0.5 becomes step 8. Sixteenths are exact in
    // binary, so a step survives the round trip.
    s.volumeStep =
        int(std::lround(json.value(QStringLiteral("volume")).toDouble() * kRemoteVolumeSteps));
    // 0 is let through here, as it stands for the null preset.
    if (s.preset < 0 || s.preset > 16 || !s.alarmTime.isValid()) return std::nullopt;
    return s;
}
