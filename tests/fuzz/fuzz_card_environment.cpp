// The WAVEDECK_* environment values: the input is split at NUL bytes into the values of
// WAVEDECK_CARD, WAVEDECK_SIM_STATIONS, WAVEDECK_SIM_PORT and WAVEDECK_PORT_TRACE (a missing
// part leaves the variable unset). Whatever they hold, the reading gives a usable environment
// with a warning per value it refused (an empty station list is no refusal), and the simulated card
// it describes can be tuned.
#include "FuzzSupport.h"

#include "fakes/FakeClock.h"
#include "platform/card/BusCardLink.h"
#include "platform/card/CardSelection.h"
#include "platform/card/SimulatedBus.h"
#include "platform/core/Clock.h"
#include "tuner/Tuner.h"

#include <QProcessEnvironment>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const char* const names[] = {"WAVEDECK_CARD", "WAVEDECK_SIM_STATIONS",
                                        "WAVEDECK_SIM_PORT", "WAVEDECK_PORT_TRACE"};
    const QList<QByteArray> parts = fuzz::bytes(data, size).split('\0');
    QProcessEnvironment env;
    int given = 0;
    for (int i = 0; i < 4 && i < parts.size(); ++i, ++given)
        env.insert(QLatin1String(names[i]), QString::fromLocal8Bit(parts[i]));

    const platform::CardEnvironment card = platform::readCardEnvironment(env);
    // No stations only when that was asked for: the variable set and blank.
    const bool askedNone = given >= 2 && QString::fromLocal8Bit(parts[1]).trimmed().isEmpty();
    FUZZ_CHECK(card.stations.isEmpty() == askedNone);
    for (const double s : card.stations)
        FUZZ_CHECK(std::isfinite(s) && s > 0 && s <= 1000);
    FUZZ_CHECK(card.warnings.size() <= given);
    for (const QString& w : card.warnings)
        FUZZ_CHECK(w.startsWith(QLatin1String("WAVEDECK_")));
    if (given < 4) FUZZ_CHECK(card.tracePath.isEmpty());

    // The simulated card at the port and with the stations asked for answers a tuning to the
    // first of them.
    platform::FakeClock clock;
    platform::SimulatedBus bus(card.stations, card.simPort, clock);
    platform::BusCardLink link(bus);
    TTuner tuner(link);
    tuner.setPort(card.simPort);
    tuner.SetOn(true);
    if (card.stations.isEmpty()) return 0;
    const double first = card.stations.first();
    if (first >= 88.0 && first <= 108.0) FUZZ_CHECK(tuner.TuneAndSense(first));
    return 0;
}
