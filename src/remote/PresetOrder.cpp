#include "remote/PresetOrder.h"

#include <cmath>

namespace
{

// Frequencies closer than this are the same station.
constexpr double kSame = 0.0005;

} // namespace

int NextPreset(const std::array<double, 17>& frequencies, int lit, double current, bool forward)
{
    if (lit >= 1 && lit <= 16) return forward ? lit % 16 + 1 : (lit + 14) % 16 + 1;
    // Nearest beyond the current frequency in the direction asked; else round to the far end.
    int best = 0;
    int wrap = 0;
    for (int n = 1; n <= 16; ++n) {
        const double f = frequencies.at(size_t(n));
        const double ahead = forward ? f - current : current - f;
        if (ahead > kSame && (best == 0 || (forward ? f < frequencies.at(size_t(best)) - kSame
                                                    : f > frequencies.at(size_t(best)) + kSame)))
            best = n;
        if (wrap == 0 || (forward ? f < frequencies.at(size_t(wrap)) - kSame
                                  : f > frequencies.at(size_t(wrap)) + kSame))
            wrap = n;
    }
    return best != 0 ? best : wrap;
}
