#include "porthelper/protocol/CardProtocol.h"

namespace wdport
{
namespace
{

constexpr CardStep out(std::uint8_t value)
{
    return {CardStep::Kind::Out, value, 0};
}

constexpr CardStep sleep(std::uint16_t ms)
{
    return {CardStep::Kind::Sleep, 0, ms};
}

constexpr CardStep kRead{CardStep::Kind::In, 0, 0};
constexpr CardStep kLatched{CardStep::Kind::Latched, 0, 0};

// The powered rest value; a volume pulse drops bit 6 (up) or bit 7 (down) for 100 ms.
constexpr std::uint8_t kRest = 0xC8;

std::vector<CardStep> tuning(std::uint32_t word)
{
    std::vector<CardStep> s;
    s.reserve(105);
    // Least significant bit first: bit 0 held at 1, clock on bit 1, data on bit 2. Each clock
    // level is written twice, which is all the pacing the card's serial input needs.
    for (int bit = 0; bit < 24; ++bit) {
        const bool one = (word >> bit) & 1u;
        const std::uint8_t low = one ? 0x05 : 0x01;
        const std::uint8_t high = one ? 0x07 : 0x03;
        s.insert(s.end(), {out(low), out(low), out(high), out(high)});
    }
    // 0x00 then the rest value latch the word; bits 4 and 5 raised sense the station.
    s.insert(s.end(), {out(0x00), sleep(100), out(kRest), kLatched, out(0xF8), sleep(150), kRead,
                       sleep(150), out(0xE8)});
    return s;
}

} // namespace

std::vector<CardStep> cardSteps(const CardOperation& operation)
{
    switch (operation.kind) {
    case CardOperation::Kind::PowerOff:
        return {out(0x00)};
    case CardOperation::Kind::PowerOn:
        return {out(0x00), out(kRest)};
    case CardOperation::Kind::VolumeUp:
        return {out(0x88), sleep(100), out(kRest)};
    case CardOperation::Kind::VolumeDown:
        return {out(0x48), sleep(100), out(kRest)};
    case CardOperation::Kind::Tune:
        return tuning(operation.word);
    }
    return {};
}

std::uint8_t runCardOperation(const CardOperation& operation, CardAccess& access)
{
    std::uint8_t status = 0xFF;
    for (const CardStep& step : cardSteps(operation)) {
        switch (step.kind) {
        case CardStep::Kind::Out:
            access.out(step.value);
            break;
        case CardStep::Kind::In:
            status = access.in();
            break;
        case CardStep::Kind::Sleep:
            access.sleep(step.ms);
            break;
        case CardStep::Kind::Latched:
            access.latched();
            break;
        }
    }
    return status;
}

} // namespace wdport
