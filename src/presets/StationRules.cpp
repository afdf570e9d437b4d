/*
 * Takes stations from a file or a band sweep and works out which preset button each one gets.
 * LimitsFor supplies the bounds with which CheckStations cleans, rounds and merges a list;
 * StationsOfSweep condenses sweep steps into stations, and StrongestInBandOrder cuts such a list
 * to a count. PlanPresets then returns a new button layout and leaves the current one alone. It
 * neither checks the band nor looks for repeats within the offered list, so CheckStations belongs
 * before it. Nothing is kept between calls.
 */
#include "presets/StationRules.h"

#include "tuner/Frequency.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace
{

// Slack for binary fractions: a difference meant to be exactly 0.050 can come out a hair larger
// and must still count as within the limit.
constexpr double kEpsilon = 1e-9;

bool SameStation(double a, double b)
{
    return std::fabs(a - b) <= kSameStationMHz + kEpsilon;
}

QString Origin(const TStationEntry& s)
{
    return s.line > 0 ? QCoreApplication::translate("StationFile", " (line %1)").arg(s.line)
                      : QString();
}

// A name fit for a hint and a table cell: one line, no control characters.
QString CleanName(const QString& name)
{
    QString out;
    // A control character becomes a space rather than vanishing, so "Jazz", a tab and "FM" stay
    // two words; simplified() then folds runs of blanks and trims the ends.
    for (const QChar c : name)
        out += c.isPrint() ? c : QLatin1Char(' ');
    return out.simplified();
}

} // namespace

// Zero or less means the tuner gave no value: that edge falls back to the band's, and a step of 0
// turns rounding off in CheckStations. A tuner range wider than the band is cut to the band.
TTunerLimits LimitsFor(double tunerLowMHz, double tunerHighMHz, double tunerStepMHz)
{
    TTunerLimits l;
    l.lowMHz = tunerLowMHz > 0 ? std::max(BandLow, tunerLowMHz) : BandLow;
    l.highMHz = tunerHighMHz > 0 ? std::min(BandHigh, tunerHighMHz) : BandHigh;
    l.stepMHz = tunerStepMHz > 0 ? tunerStepMHz : 0.0;
    return l;
}

QString StationLabel(const TStationEntry& station)
{
    const QString f =
        FrequencyText(station.mhz).trimmed() + QCoreApplication::translate("StationFile", " MHz");
    return station.name.isEmpty() ? f : f + QLatin1Char(' ') + station.name;
}

TCheckedStations CheckStations(const TStationSlots& stations, const TTunerLimits& limits)
{
    TCheckedStations out;
    for (const auto& slot : stations) {
        if (!slot) {
            out.entries.emplace_back(std::nullopt);
            continue;
        }
        TStationEntry s = *slot;
        s.name = CleanName(s.name);
        // The band first, as a typed frequency is checked; then the tuner's step.
        if (!std::isfinite(s.mhz) || s.mhz < limits.lowMHz - kEpsilon ||
            s.mhz > limits.highMHz + kEpsilon) {
            // The isfinite test is needed because NaN compares false with both limits and would
            // pass. Such an entry is shown by name alone. The messages use the original slot, so
            // the user sees the frequency as it was given, before rounding.
            out.dropped << QCoreApplication::translate("StationFile",
                                                       "%1%2: outside the band %3 to %4 MHz")
                               .arg(std::isfinite(slot->mhz) ? StationLabel(*slot) : slot->name,
                                    Origin(s), FrequencyText(limits.lowMHz).trimmed(),
                                    FrequencyText(limits.highMHz).trimmed());
            continue;
        }
        if (limits.stepMHz > 0) {
            // With a step of 0.025, 95.51 / 0.025 is 3820.4, which rounds to 3820 and gives
            // 95.500.
            s.mhz = std::round(s.mhz / limits.stepMHz) * limits.stepMHz;
            // Rounding can step over an edge that is no multiple of the step: with a top of 107.93
            // and a step of 0.05, 107.93 becomes 107.95 and is brought back.
            s.mhz = std::clamp(s.mhz, limits.lowMHz, limits.highMHz);
        }
        // Compares rounded values, and only with stations already kept. So of 95.50, 95.55 and
        // 95.60 the second merges into the first, while the third, 0.10 away from the first,
        // stays.
        auto same = std::find_if(out.entries.begin(), out.entries.end(), [&](const auto& kept) {
            return kept && SameStation(kept->mhz, s.mhz);
        });
        if (same != out.entries.end()) {
            out.dropped << QCoreApplication::translate("StationFile",
                                                       "%1%2: the same station as %3")
                               .arg(StationLabel(*slot), Origin(s), StationLabel(**same));
            if ((*same)->name.isEmpty()) (*same)->name = s.name;
            continue;
        }
        out.entries.emplace_back(s);
    }
    return out;
}

// Walks the steps in the order given, one run at a time; end is the last step of the run that
// starts at i.
std::vector<TStationEntry> StationsOfSweep(const std::vector<TSweepStep>& steps)
{
    std::vector<TStationEntry> out;
    size_t i = 0;
    while (i < steps.size()) {
        if (!steps[i].sensed) {
            ++i;
            continue;
        }
        size_t end = i;
        // Each step is measured against the one before it, not against the start of the run, so
        // 95.4, 95.5 and 95.6 form one run although its ends lie 0.2 apart.
        while (end + 1 < steps.size() && steps[end + 1].sensed &&
               std::fabs(steps[end + 1].mhz - steps[end].mhz) <= 2 * kSameStationMHz + kEpsilon)
            ++end;
        // The strict comparison keeps the first of several equal peaks.
        size_t best = i;
        for (size_t k = i; k <= end; ++k)
            if (steps[k].signal > steps[best].signal) best = k;
        // A meter that reads the same all along the run (on or off only) tells no peak.
        const bool flat =
            std::all_of(steps.begin() + long(i), steps.begin() + long(end) + 1,
                        [&](const TSweepStep& st) { return st.signal == steps[i].signal; });
        TStationEntry s;
        // Readings of 20, 60 and 40 at 95.4, 95.5 and 95.6 give 95.5; equal readings at 95.4 and
        // 95.5 give the middle, 95.45. A run of one step counts as flat, and its middle is the
        // step itself.
        s.mhz = steps[best].signal >= 0 && !flat ? steps[best].mhz
                                                 : (steps[i].mhz + steps[end].mhz) / 2;
        s.signal = steps[best].signal;
        // A station met again (a seek that came round) is the one already found.
        const bool known = std::any_of(out.begin(), out.end(), [&](const TStationEntry& o) {
            return SameStation(o.mhz, s.mhz);
        });
        if (!known) out.push_back(s);
        i = end + 1;
    }
    return out;
}

std::vector<TStationEntry> StrongestInBandOrder(std::vector<TStationEntry> stations, size_t count,
                                                QStringList* left)
{
    // This order survives among equal signals because the next sort is stable. Where all signals
    // are -1, the cut therefore keeps the lowest frequencies.
    std::stable_sort(stations.begin(), stations.end(),
                     [](const TStationEntry& a, const TStationEntry& b) { return a.mhz < b.mhz; });
    std::stable_sort(
        stations.begin(), stations.end(),
        [](const TStationEntry& a, const TStationEntry& b) { return a.signal > b.signal; });
    std::vector<TStationEntry> kept(stations.begin(),
                                    stations.begin() + long(std::min(count, stations.size())));
    if (left)
        for (size_t i = kept.size(); i < stations.size(); ++i)
            *left << QCoreApplication::translate("StationFile", "%1: weaker than the %2 kept")
                         .arg(StationLabel(stations[i]))
                         .arg(count);
    // Back from strength to band order: signals 10, 50 and 30 at 90, 95 and 100 with a count of 2
    // give 95, then 100.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const TStationEntry& a, const TStationEntry& b) { return a.mhz < b.mhz; });
    return kept;
}

TPresetPlan PlanPresets(const TPresetButtons& now, const TStationSlots& offered, TFillChoice choice)
{
    TPresetPlan plan;
    if (choice == TFillChoice::ReplaceAll) {
        // plan.after starts with all buttons empty, so those beyond the list stay empty. Empty
        // slots past the last button need no message.
        for (size_t i = 0; i < offered.size(); ++i) {
            if (i < plan.after.size())
                plan.after[i] = offered[i];
            else if (offered[i])
                plan.unplaced << QCoreApplication::translate("StationFile", "%1: no button left")
                                     .arg(StationLabel(*offered[i]));
        }
        return plan;
    }
    plan.after = now;
    size_t next = 0;
    for (const auto& s : offered) {
        if (!s) continue;
        const auto on = std::find_if(now.begin(), now.end(), [&](const auto& b) {
            return b && SameStation(b->mhz, s->mhz);
        });
        if (on != now.end()) {
            plan.unplaced << QCoreApplication::translate("StationFile", "%1: on button %2 already")
                                 .arg(StationLabel(*s))
                                 .arg(on - now.begin() + 1);
            continue;
        }
        // next only moves forward, which misses nothing since buttons are filled here and never
        // emptied. With buttons 1 and 3 taken, the first new station goes to 2 and the second to
        // 4.
        while (next < plan.after.size() && plan.after[next])
            ++next;
        // Goes on after the buttons run out, so that each remaining station gets its own line in
        // unplaced.
        if (next == plan.after.size()) {
            plan.unplaced << QCoreApplication::translate("StationFile", "%1: no empty button left")
                                 .arg(StationLabel(*s));
            continue;
        }
        plan.after[next++] = s;
    }
    return plan;
}
