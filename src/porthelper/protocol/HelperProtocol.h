#pragma once

// The messages between WAVEDECK and wavedeck-port, its port helper. They travel as single
// packets on an AF_UNIX SOCK_SEQPACKET socket pair that the program hands the helper as standard
// input. Both ends are built from this header in one build, so the layout is the host's own; the
// magic and version only catch a helper left over from another build.
//
// Standard library only: the helper links no Qt.

#include "porthelper/protocol/CardProtocol.h"

#include <cstdint>

namespace wdport
{

inline constexpr std::uint32_t kMagic = 0x54504457; // "WDPT" in memory order on x86
inline constexpr std::uint16_t kVersion = 2;

// The card decodes two ports at its jumper address; the helper is granted exactly those.
inline constexpr unsigned kCardRange = 2;
inline constexpr std::uint16_t kPort30C = 0x30C;
inline constexpr std::uint16_t kPort20C = 0x20C;

// Exit status of the helper.
inline constexpr int kExitClosed = 0;  // the program closed the channel
inline constexpr int kExitRefused = 1; // start-up failed; the hello said why
inline constexpr int kExitUsage = 2;   // wrong argument or standard input not the program's socket

// One card operation each (its steps are cardSteps()), and a single read of the port.
enum class Op : std::uint8_t {
    PowerOff = 1,
    PowerOn = 2,
    VolumeUp = 3,
    VolumeDown = 4,
    Tune = 5, // with the frequency word
    ReadStatus = 6,
};

// Request flags.
inline constexpr std::uint8_t kWantSteps = 0x01; // the reply lists every access and sleep made

struct Request {
    std::uint32_t magic;
    std::uint16_t version;
    std::uint8_t op;
    std::uint8_t flags;
    std::uint32_t word;   // Tune: the frequency word, below 2^24; 0 for every other op
    std::uint32_t serial; // echoed in the reply
};
static_assert(sizeof(Request) == 16);

enum class Result : std::uint8_t {
    // The hello, sent once after start-up.
    Ready = 0,
    PortClaimed = 1,       // detail: the driver that claims the range
    IoportsUnreadable = 2, // error: why /proc/ioports could not be read
    IopermFailed = 3,      // error: the errno of ioperm
    DropFailed = 4,        // error: the errno of the step that failed
    // Replies to requests. Every error reply comes without any port access.
    Done = 16,
    BadSize = 17,
    BadMagic = 18,
    BadVersion = 19,
    BadOp = 20,
    BadFlags = 21,
    BadWord = 22,
};

struct Step {
    enum Kind : std::uint8_t { Out = 1, In = 2, Sleep = 3 };
    std::uint8_t kind;
    std::uint8_t value; // byte written or read
    std::uint16_t ms;   // milliseconds slept
};
static_assert(sizeof(Step) == 4);

// A tuning is the longest sequence: 100 writes, one read, three sleeps.
inline constexpr int kMaxSteps = 104;

struct Reply {
    std::uint32_t magic;
    std::uint16_t version;
    std::uint8_t result; // a Result
    std::uint8_t status; // the byte read by Tune and ReadStatus, else 0xFF
    std::uint32_t serial;
    std::uint16_t port; // the port the helper holds
    std::uint16_t stepCount;
    std::int32_t error;       // hello: errno of the failed start-up step, else 0
    std::uint8_t rawio;       // hello: 1 when the helper held CAP_SYS_RAWIO on start
    std::uint8_t claimHidden; // hello, PortClaimed: 1 when the addresses were hidden from it
    std::uint8_t reserved[2];
    char detail[48]; // hello: the claiming driver, NUL-terminated
    Step steps[kMaxSteps];
};
static_assert(sizeof(Reply) == 24 + 48 + 4 * kMaxSteps);

// The op of the request that carries a card operation.
constexpr Op opOf(CardOperation::Kind kind)
{
    switch (kind) {
    case CardOperation::Kind::PowerOff:
        return Op::PowerOff;
    case CardOperation::Kind::PowerOn:
        return Op::PowerOn;
    case CardOperation::Kind::VolumeUp:
        return Op::VolumeUp;
    case CardOperation::Kind::VolumeDown:
        return Op::VolumeDown;
    case CardOperation::Kind::Tune:
        break;
    }
    return Op::Tune;
}

// The card operation a valid request carries. ReadStatus carries none: it is a single read.
constexpr CardOperation operationOf(const Request& request)
{
    switch (Op(request.op)) {
    case Op::PowerOff:
        return {CardOperation::Kind::PowerOff};
    case Op::PowerOn:
        return {CardOperation::Kind::PowerOn};
    case Op::VolumeUp:
        return {CardOperation::Kind::VolumeUp};
    case Op::VolumeDown:
        return {CardOperation::Kind::VolumeDown};
    case Op::Tune:
    case Op::ReadStatus:
        break;
    }
    return CardOperation::tune(request.word);
}

} // namespace wdport
