// What the user types into the frequency read-out (direct entry) or the alarm dialog's
// frequency field, and the stored "LastFreq" that is tuned at start: the text becomes a number,
// an accepted one is tuned on the simulated card, and any number at all gives a frequency word.
#include "FuzzSupport.h"

#include "alarm/AlarmRules.h"
#include "fakes/FakeClock.h"
#include "platform/card/BusCardLink.h"
#include "platform/card/SimulatedBus.h"
#include "platform/core/Clock.h"
#include "tuner/Frequency.h"
#include "tuner/Tuner.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzz::text(data, size);
    bool whole = false;
    const double mhz = FrequencyFromText(text, &whole);
    FUZZ_CHECK(std::isfinite(mhz));

    // Any number, in the band or not, programs a 24-bit word (a stored "LastFreq" is tuned
    // without a band check).
    FUZZ_CHECK(FrequencyWord(mhz) <= 0xFFFFFFu);
    (void)FrequencyText(mhz);
    (void)FrequencyFieldText(mhz);

    // Direct entry tunes only what lies in the band.
    if (mhz >= BandLow && mhz <= BandHigh) {
        platform::FakeClock clock;
        platform::SimulatedBus bus({88.3, 101.1, 107.9}, 780, clock);
        platform::BusCardLink link(bus);
        TTuner tuner(link);
        tuner.setPort(780);
        tuner.SetOn(true);
        tuner.TuneAndSense(mhz);
        const auto tuned = bus.card().tunedFrequency();
        FUZZ_CHECK(tuned && std::fabs(*tuned - mhz) <= 0.0125 + 1e-9);
        FUZZ_CHECK(FrequencyText(mhz).size() == 7);
    }
    return 0;
}
