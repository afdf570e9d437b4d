/*
 * Produces RDS groups for whichever station lies at the tuned frequency. One thread blocks in
 * read() for the air time of a batch, while tunedTo() and stop() change the shared state under the
 * same mutex. The position counter decides which group comes next and starts again at every change
 * of frequency.
 */
#include "platform/card/SimulatedRds.h"

#include "platform/card/SimulatedCard.h"
#include "rds/RdsCharset.h"
#include "rds/RdsGroups.h"

#include <cmath>

namespace platform
{

SimulatedRds::SimulatedRds(QList<SimulatedStation> stations, std::chrono::milliseconds groupTime)
    : m_stations(std::move(stations)), m_groupTime(groupTime)
{
}

std::optional<SimulatedStation> SimulatedRds::stationAt(double mhz) const
{
    std::optional<SimulatedStation> best;
    double bestDistance = SimulatedCard::kSenseRange + 1e-9;
    for (const SimulatedStation& s : m_stations) {
        const double d = std::fabs(s.mhz - mhz);
        // At equal distance the later station in the list wins.
        if (d <= bestDistance) {
            bestDistance = d;
            best = s;
        }
    }
    // Checked only after the search: a nameless station that is nearest hides a named one further
    // off.
    if (best && best->name.isEmpty()) return std::nullopt;
    return best;
}

void SimulatedRds::tunedTo(std::optional<double> mhz)
{
    std::lock_guard lock(m_mutex);
    if (m_tuned == mhz) return;
    m_tuned = mhz;
    m_position = 0;
}

bool SimulatedRds::read(QByteArray& out)
{
    std::unique_lock lock(m_mutex);
    // The wait releases the mutex, so retuning and stop() get through meanwhile. By default it
    // lasts 4 * 88 = 352 ms; false means stopped, while true with nothing added means no RDS here.
    if (m_stopped.wait_for(lock, m_groupTime * kGroupsPerRead, [this] { return m_stop; }))
        return false;
    if (!m_tuned) return true;
    if (const auto station = stationAt(*m_tuned)) {
        for (int i = 0; i < kGroupsPerRead; ++i)
            out += nextGroups(*station);
    }
    return true;
}

void SimulatedRds::stop()
{
    std::lock_guard lock(m_mutex);
    m_stop = true;
    m_stopped.notify_all();
}

QByteArray SimulatedRds::nextGroups(const SimulatedStation& station)
{
    // Four name groups, then four of the text, over and over; the text's segments run on
    // from one turn to the next.
    const quint16 pi = rds::piForFrequency(station.mhz);
    QByteArray name = rds::bytesOf(station.name.left(8));
    name += QByteArray(8 - name.size(), ' ');
    QByteArray text = rds::bytesOf(station.text.left(64));
    if (!text.isEmpty() && text.size() < 64) text += '\r';
    const int textSegments = int((text.size() + 3) / 4);
    // Without text a turn is the four name groups alone, which also keeps the modulo by
    // textSegments below from being reached with zero.
    const int turn = textSegments ? 8 : 4;
    const int at = m_position % turn;
    const int round = m_position / turn;
    ++m_position;
    if (at < 4) return rds::nameGroup(pi, name, at);
    // A 10-byte text gets a '\r' and makes (11 + 3) / 4 = 3 segments: round 0 sends 0, 1, 2, 0 and
    // round 1 goes on with 1.
    return rds::textGroup(pi, text, (round * 4 + at - 4) % textSegments, false);
}

} // namespace platform
