/*
 * Keeps the state behind the scripted handles: tuning, controls, presence, records of requests and
 * pending faults. Construction and plugIn both go through powerOn, which resets tuning and
 * controls but leaves records and faults alone. unplug only marks the radio absent; the generation
 * moves on at plugIn.
 */
#include "fakes/V4l2ScriptedRadio.h"

#include <algorithm>
#include <cstdlib>

namespace platform
{

V4l2ScriptedRadio::V4l2ScriptedRadio(V4l2RadioProfile profile) : m_profile(std::move(profile))
{
    powerOn();
}

void V4l2ScriptedRadio::powerOn()
{
    m_frequency = settle(m_profile.powerOn);
    m_muted = m_profile.hasMute && m_profile.mutedAtPowerOn;
    m_volume = m_profile.volume ? m_profile.volume->initial : 0;
}

const V4l2RadioProfile::Station* V4l2ScriptedRadio::stationAt(quint32 units) const
{
    for (const auto& s : m_profile.stations) {
        // Subtracts the smaller from the larger, as unsigned values would wrap. The first station
        // in reach wins, even if a later one is nearer.
        const quint32 d = units > s.at ? units - s.at : s.at - units;
        if (d <= m_profile.stationHalfWidth) return &s;
    }
    return nullptr;
}

int V4l2ScriptedRadio::signalAt(quint32 units) const
{
    if (m_profile.signal) return std::clamp(m_profile.signal(units), 0, 0xFFFF);
    const auto* s = stationAt(units);
    return s ? s->signal : 0;
}

quint32 V4l2ScriptedRadio::settle(quint32 units) const
{
    const quint32 grid = std::max<quint32>(1, m_profile.grid);
    quint32 u = std::clamp(units, m_profile.rangeLow, m_profile.rangeHigh);
    const quint32 below = u / grid * grid;
    // With grid 16, 1400009 lies 9 above 1400000, which is not under 8, so Nearest gives 1400016
    // and Down gives 1400000.
    u = (m_profile.rounding == V4l2RadioProfile::Rounding::Down || u - below < (grid + 1) / 2)
            ? below
            : below + grid;
    // A grid point just outside the range is not one the driver can reach.
    if (u > m_profile.rangeHigh) u -= grid;
    // With a low end of 1003 and grid 10, 1003 rounds to 1000 and comes back up to 1010.
    if (u < m_profile.rangeLow) u += grid;
    return u;
}

int V4l2ScriptedRadio::calls(unsigned long request) const
{
    const auto it = m_calls.find(request);
    return it == m_calls.end() ? 0 : it->second;
}

void V4l2ScriptedRadio::forget()
{
    m_tunings.clear();
    m_controlWrites.clear();
    m_seeks.clear();
    m_calls.clear();
}

void V4l2ScriptedRadio::failNext(unsigned long request, int err, int times)
{
    // Replaces a fault still in store for the request; the counts do not add up.
    m_faults[request] = Fault{err, times};
}

int V4l2ScriptedRadio::takeFault(unsigned long request)
{
    const auto it = m_faults.find(request);
    if (it == m_faults.end() || it->second.times <= 0) return 0;
    --it->second.times;
    return it->second.err;
}

void V4l2ScriptedRadio::unplug()
{
    m_present = false;
}

void V4l2ScriptedRadio::plugIn()
{
    m_present = true;
    ++m_generation;
    powerOn();
}

} // namespace platform
