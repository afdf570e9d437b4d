#pragma once

// The radio card's byte protocol, written down once: what each operation writes to the card's
// port, where it waits and where it reads the status byte back. The program runs these steps
// over its port bus; the port helper runs them over the processor's ports.
//
// Standard library only: the helper links no Qt.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wdport
{

// One whole thing the card is asked to do. The card needs each one unbroken, so it is handed
// over whole, never byte by byte.
struct CardOperation {
    enum class Kind : std::uint8_t { PowerOff, PowerOn, VolumeUp, VolumeDown, Tune };
    Kind kind = Kind::PowerOff;
    std::uint32_t word = 0; // Tune: the 24-bit frequency word; 0 for every other kind

    static constexpr CardOperation tune(std::uint32_t word) { return {Kind::Tune, word}; }
    bool operator==(const CardOperation&) const = default;
};

struct CardStep {
    enum class Kind : std::uint8_t {
        Out,     // write value to the port
        In,      // read the status byte
        Sleep,   // wait ms milliseconds
        Latched, // no access: the word is in, the card now plays the new frequency
    };
    Kind kind = Kind::Out;
    std::uint8_t value = 0; // Out
    std::uint16_t ms = 0;   // Sleep
    bool operator==(const CardStep&) const = default;
};

// The steps of operation, in the order the card needs them.
std::vector<CardStep> cardSteps(const CardOperation& operation);

// Where an operation's steps are carried out: one port's output and input, and the waits.
class CardAccess
{
public:
    CardAccess() = default;
    CardAccess(const CardAccess&) = delete;
    CardAccess& operator=(const CardAccess&) = delete;
    virtual ~CardAccess() = default;

    virtual void out(std::uint8_t value) = 0;
    virtual std::uint8_t in() = 0;
    virtual void sleep(int ms) = 0;
    // The word has been latched; the default has nothing to follow.
    virtual void latched() {}
};

// Carries out operation's steps through access, in order. Returns the status byte read, or 0xFF
// for an operation that reads none.
std::uint8_t runCardOperation(const CardOperation& operation, CardAccess& access);

} // namespace wdport
