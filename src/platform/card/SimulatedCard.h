#pragma once

#include <QList>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace platform
{

// A software model of the RA300 / Radio-Track card. It decodes exactly what the driver writes:
// power, volume pulses, the 24-bit frequency word clocked in least significant bit first and
// latched by 0x00 then 0xC8, and it answers the status read after 0xF8 with a byte other than
// 0xFF when the latched 25 kHz step lies within 0.050 MHz of one of its stations.
class SimulatedCard
{
public:
    static constexpr double kSenseRange = 0.050;
    static constexpr quint8 kStatusStation = 0xFD;
    static constexpr quint8 kStatusNothing = 0xFF;
    static constexpr int kMaxVolume = 15;

    explicit SimulatedCard(QList<double> stations);

    void write(quint8 value);
    quint8 read() const;

    bool powered() const { return m_powered; }
    // The frequency (MHz) of the word latched last, that is the 25 kHz step the card tunes.
    std::optional<double> tunedFrequency() const { return m_tuned; }
    std::optional<quint32> latchedWord() const { return m_latchedWord; }
    int volume() const { return m_volume; }
    const QList<double>& stations() const { return m_stations; }
    bool stationAt(double mhz) const;

    static double frequencyOfWord(quint32 word);

    // Told where the card plays after every write that changes it: the frequency latched while
    // powered, nullopt while off.
    void setOnAirWatch(std::function<void(std::optional<double>)> watch);

private:
    QList<double> m_stations;
    bool m_powered = false;
    bool m_statusArmed = false;
    bool m_clockHigh = false;
    int m_bitCount = 0;
    quint32 m_shift = 0;
    std::optional<quint32> m_pendingWord;
    std::optional<quint32> m_latchedWord;
    std::optional<double> m_tuned;
    int m_volume = 8;
    quint8 m_last = 0xFF;
    std::function<void(std::optional<double>)> m_onAirWatch;
    std::optional<double> m_onAir;
};

} // namespace platform
