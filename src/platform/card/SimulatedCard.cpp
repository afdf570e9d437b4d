/*
 * Treats the bytes written to the port as a small state machine and answers reads from the state
 * they leave. Clock pulses collect bits in a shift register, 0x00 turns a complete word into a
 * pending one, and a 0xC8 directly after it tunes to that word.
 */
#include "platform/card/SimulatedCard.h"

#include <cmath>

namespace platform
{

SimulatedCard::SimulatedCard(QList<double> stations) : m_stations(std::move(stations)) {}

double SimulatedCard::frequencyOfWord(quint32 word)
{
    // Word 10490192, for example, gives 4004 / 40 = 100.1 MHz.
    return (double(word) - 10486188.0) / 40.0;
}

bool SimulatedCard::stationAt(double mhz) const
{
    for (double s : m_stations)
        if (std::fabs(mhz - s) <= kSenseRange + 1e-9) return true;
    return false;
}

void SimulatedCard::write(quint8 value)
{
    switch (value) {
    case 0x01:
    case 0x03:
    case 0x05:
    case 0x07: {
        // Bit 1 is the clock; a data bit (bit 2) is taken on its rising edge.
        const bool clockHigh = value & 0x02;
        if (clockHigh && !m_clockHigh) {
            // Bits past the 32nd are counted but not stored: the shift stays defined, and the
            // count still shows that the word is too long.
            if (m_bitCount < 32) m_shift |= quint32((value >> 2) & 1u) << m_bitCount;
            ++m_bitCount;
        }
        m_clockHigh = clockHigh;
        break;
    }
    case 0x00:
        m_pendingWord.reset();
        if (m_bitCount == 24) m_pendingWord = m_shift;
        m_bitCount = 0;
        m_shift = 0;
        m_clockHigh = false;
        m_powered = false;
        m_statusArmed = false;
        break;
    case 0xC8:
        // m_last still holds the byte before this one; it is updated after the switch.
        if (m_last == 0x00 && m_pendingWord) {
            m_latchedWord = m_pendingWord;
            m_tuned = frequencyOfWord(*m_pendingWord);
        } else if (m_last == 0x88) {
            m_volume = qMin(m_volume + 1, kMaxVolume);
        } else if (m_last == 0x48) {
            m_volume = qMax(m_volume - 1, 0);
        }
        m_pendingWord.reset();
        m_powered = true;
        break;
    case 0xF8:
        m_statusArmed = true;
        break;
    case 0xE8:
        m_statusArmed = false;
        break;
    default:
        break;
    }
    m_last = value;
    // Power-off leaves m_tuned alone, so a later 0xC8 without a new word returns to the old
    // frequency.
    const std::optional<double> onAir = m_powered ? m_tuned : std::nullopt;
    if (m_onAirWatch && onAir != m_onAir) m_onAirWatch(onAir);
    m_onAir = onAir;
}

void SimulatedCard::setOnAirWatch(std::function<void(std::optional<double>)> watch)
{
    m_onAirWatch = std::move(watch);
    // With the last report forgotten, the next write tells the new watch where a playing card is.
    m_onAir.reset();
}

quint8 SimulatedCard::read() const
{
    if (!m_statusArmed || !m_powered || !m_tuned) return kStatusNothing;
    return stationAt(*m_tuned) ? kStatusStation : kStatusNothing;
}

} // namespace platform
