// Station list files from elsewhere: whatever the bytes, each reader either names what is wrong
// (with its line) and gives no station, or gives stations that the checks then hold to the band
// and the tuner's step; what WAVEDECK writes of sixteen such buttons reads back the same.
#include "FuzzSupport.h"

#include "presets/StationFile.h"
#include "presets/StationRules.h"

#include <cmath>

namespace
{

void checkRead(const TStationFileRead& read)
{
    if (!read.ok()) {
        FUZZ_CHECK(read.entries.empty());
        return;
    }
    const TCheckedStations checked = CheckStations(read.entries, LimitsFor(87.5, 108.0, 0.05));
    FUZZ_CHECK(checked.entries.size() <= read.entries.size());
    for (const auto& e : checked.entries) {
        if (!e) continue;
        FUZZ_CHECK(std::isfinite(e->mhz) && e->mhz >= 88.0 - 1e-9 && e->mhz <= 108.0 + 1e-9);
        const double steps = e->mhz / 0.05;
        FUZZ_CHECK(std::abs(steps - std::round(steps)) < 1e-6);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    checkRead(ReadStationFile(bytes));
    checkRead(ReadWavedeckCsv(bytes));
    checkRead(ReadXawtvRadio(bytes));
    checkRead(ReadGnomeradioXml(bytes));
    checkRead(ReadGqrxBookmarks(bytes));

    // Sixteen buttons from what was read, written and read back: the same stations.
    const TStationFileRead read = ReadStationFile(bytes);
    if (!read.ok()) return 0;
    const TCheckedStations checked = CheckStations(read.entries, LimitsFor(88.0, 108.0, 0.05));
    TStationSlots buttons(16);
    for (size_t i = 0; i < buttons.size() && i < checked.entries.size(); ++i)
        buttons[i] = checked.entries[i];
    const TStationFileRead back = ReadWavedeckCsv(WriteWavedeckCsv(buttons));
    FUZZ_CHECK(back.ok());
    FUZZ_CHECK(back.entries.size() == buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        FUZZ_CHECK(bool(back.entries[i]) == bool(buttons[i]));
        if (!buttons[i]) continue;
        FUZZ_CHECK(std::abs(back.entries[i]->mhz - buttons[i]->mhz) < 1e-6);
        FUZZ_CHECK(back.entries[i]->name == buttons[i]->name);
    }
    return 0;
}
