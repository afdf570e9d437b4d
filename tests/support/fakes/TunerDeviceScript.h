#pragma once

#include "tuner/TunerDevice.h"

#include <QList>
#include <QStringList>
#include <functional>

// A radio device of the tests' own making for the window's handlers: stations at given
// frequencies, a read-out the device may round, a seek that ends when the test says so, and a
// device that goes away and comes back on the test's word. It records what it was asked.
class TunerDeviceScript final : public TTunerDevice
{
    Q_OBJECT
public:
    explicit TunerDeviceScript(QList<double> stations = {});

    TCapabilities Capabilities() const override { return caps; }
    bool TuneAndSense(double mhz) override;
    double frequency() const override { return m_frequency; }
    double shownFrequency() const override;
    bool Stereo() const override { return m_sensed && stereoWhereSensed; }
    bool Sensed() const override { return m_sensed; }
    int SignalStrength() const override { return signalAt ? signalAt(m_frequency) : -1; }
    bool On() const override { return m_on; }
    void SetOn(bool on) override { m_on = on; }
    void VolumeUp() override { asked << QStringLiteral("volume up"); }
    void VolumeDown() override { asked << QStringLiteral("volume down"); }
    bool Muted() const override { return !m_on; }
    void SetMuted(bool muted) override { m_on = !muted; }
    quint16 port() const override { return m_port; }
    void setPort(quint16 port) override { m_port = port; }
    bool StartSeek(bool up) override;
    bool Seeking() const override { return m_seeking; }
    void CancelSeek() override;

    // The seek under way ends: at mhz for Found, where it was otherwise.
    void endSeek(TSeekEnd end, double mhz = 0.0);
    void goAway(const QString& why);
    void comeBack();
    // The station tuned names itself (as a radio's RDS would, a while after the tuning).
    void sendStationText(const QString& name, const QString& text = {})
    {
        SetStationText(name, text);
    }

    TCapabilities caps;
    double roundTo = 0.0;                // the grid the read-out shows, 0 for exact
    bool stereoWhereSensed = true;       // a station is also a stereo one
    QStringList asked;                   // "tune 95.000", "seek up", "cancel seek", ...
    std::function<int(double)> signalAt; // the meter at a frequency; none: cannot tell
    QString failTuning; // non-empty: a tuning raises the program's exception with it

private:
    QList<double> m_stations;
    double m_frequency = 0.0;
    bool m_sensed = false;
    bool m_on = false;
    bool m_seeking = false;
    quint16 m_port = 780;
};
