/*
 * Acts as a radio whose state the test steers and whose requests are logged in asked. A seek stays
 * under way from StartSeek() until the test calls endSeek(), even after CancelSeek(). goAway(),
 * comeBack() and endSeek() change the state before they signal, so handlers see the new one.
 */
#include "fakes/TunerDeviceScript.h"

#include "platform/core/Exception.h"

#include <cmath>

TunerDeviceScript::TunerDeviceScript(QList<double> stations) : m_stations(std::move(stations))
{
    caps.lowMHz = 87.5;
    caps.highMHz = 108.0;
    caps.stepMHz = 0.0000625;
    caps.seeks = true;
    caps.signalStrength = true;
    caps.hasAddress = false;
    caps.description = QStringLiteral("V4L2 radio \"script\" at /dev/radio9");
}

bool TunerDeviceScript::TuneAndSense(double mhz)
{
    asked << QStringLiteral("tune %1").arg(mhz, 0, 'f', 3);
    // Thrown after the request is logged but before the state changes, so the old frequency stays.
    if (!failTuning.isEmpty()) throw Exception(failTuning);
    m_frequency = mhz;
    m_on = true;
    m_sensed = false;
    // A tuning forgets the last station's name, as a radio's RDS does.
    SetStationText(QString(), QString());
    // Doubles are compared with a margin: 95.0004 finds a station at 95.0, 95.001 does not.
    for (double s : m_stations)
        if (std::abs(s - mhz) < 0.0005) m_sensed = true;
    return Stereo();
}

double TunerDeviceScript::shownFrequency() const
{
    // With roundTo 0.05, 95.02 is 1900.4 steps, rounds to 1900 and shows as 95.0.
    return roundTo > 0 ? std::round(m_frequency / roundTo) * roundTo : m_frequency;
}

bool TunerDeviceScript::StartSeek(bool up)
{
    if (!caps.seeks || m_seeking) return false;
    asked << (up ? QStringLiteral("seek up") : QStringLiteral("seek down"));
    m_seeking = true;
    return true;
}

void TunerDeviceScript::CancelSeek()
{
    asked << QStringLiteral("cancel seek");
}

void TunerDeviceScript::endSeek(TSeekEnd end, double mhz)
{
    m_seeking = false;
    if (end == TSeekEnd::Found) {
        m_frequency = mhz;
        m_sensed = true;
    }
    // From here on StartSeek() returns false, and logs nothing, until the test sets the capability
    // again.
    if (end == TSeekEnd::DidNotMove) caps.seeks = false;
    emit SeekEnded(end);
}

void TunerDeviceScript::goAway(const QString& why)
{
    m_on = false;
    m_sensed = false;
    emit Lost(why);
}

void TunerDeviceScript::comeBack()
{
    m_on = true;
    emit Returned(caps.description);
}
