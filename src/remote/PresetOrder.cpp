#include "remote/PresetOrder.h"

#include <cstddef>

namespace
{

// Frequencies closer than this are the same station.
constexpr double kSame = 0.0005;

bool same(double a, double b)
{
    return a - b < kSame && b - a < kSame;
}

// Preset n holds a station no lower-numbered preset holds: the one the keys stop at.
bool firstOfItsStation(const std::array<double, 17>& f, int n)
{
    for (int m = 1; m < n; ++m)
        if (same(f.at(std::size_t(m)), f.at(std::size_t(n)))) return false;
    return true;
}

} // namespace

int NextPreset(const std::array<double, 17>& frequencies, int lit, double current, bool forward)
{
    if (lit >= 1 && lit <= 16) {
        for (int k = 1; k < 16; ++k) {
            const int n = forward ? (lit - 1 + k) % 16 + 1 : (lit - 1 - k + 32) % 16 + 1;
            if (firstOfItsStation(frequencies, n) && !same(frequencies.at(std::size_t(n)), current))
                return n;
        }
        return lit;
    }
    // Nearest beyond the current frequency in the direction asked; else round to the far end.
    int best = 0;
    int wrap = 0;
    for (int n = 1; n <= 16; ++n) {
        if (!firstOfItsStation(frequencies, n)) continue;
        const double f = frequencies.at(std::size_t(n));
        const double ahead = forward ? f - current : current - f;
        const auto beyond = [&](int other) {
            const double o = frequencies.at(std::size_t(other));
            return forward ? f < o : f > o;
        };
        if (ahead > kSame && (best == 0 || beyond(best))) best = n;
        if (wrap == 0 || beyond(wrap)) wrap = n;
    }
    return best != 0 ? best : wrap;
}
