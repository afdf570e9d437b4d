/*
 * Checks a request packet and plays the port accesses its operation stands for. validate copies
 * the raw bytes into a Request and must return Done before carryOut is given it. carryOut sends
 * each access through Steps, which performs it on the Machine and, if the request asked, appends
 * it to the reply.
 */
#include "porthelper/CardSequences.h"

#include "porthelper/Machine.h"

#include <cstring>

namespace wdport
{
namespace
{

// Performs the accesses at the helper's one port and notes them in the reply when asked.
class Steps
{
public:
    Steps(Machine& machine, std::uint16_t port, Reply& reply, bool record)
        : m_machine(machine), m_port(port), m_reply(reply), m_record(record)
    {
    }
    void out(std::uint8_t value)
    {
        m_machine.outb(m_port, value);
        note(Step::Out, value, 0);
    }
    std::uint8_t in()
    {
        const std::uint8_t value = m_machine.inb(m_port);
        note(Step::In, value, 0);
        return value;
    }
    void sleep(int ms)
    {
        m_machine.sleepMs(ms);
        note(Step::Sleep, 0, std::uint16_t(ms));
    }

private:
    void note(std::uint8_t kind, std::uint8_t value, std::uint16_t ms)
    {
        // A full reply stops only the recording; the port accesses go on. Entries are appended at
        // stepCount, so the count must be valid on entry.
        if (!m_record || m_reply.stepCount >= kMaxSteps) return;
        m_reply.steps[m_reply.stepCount++] = Step{kind, value, ms};
    }

    Machine& m_machine;
    std::uint16_t m_port;
    Reply& m_reply;
    bool m_record;
};

void volumePulse(Steps& s, std::uint8_t pulse)
{
    s.out(pulse);
    s.sleep(100);
    s.out(0xC8);
}

std::uint8_t tune(Steps& s, std::uint32_t word)
{
    // Least significant bit first: bit 0 held at 1, clock on bit 1, data on bit 2, each clock
    // level written twice.
    for (int bit = 0; bit < 24; ++bit) {
        // A word of 5 starts with bits 1, 0, 1 and writes 05 05 07 07, 01 01 03 03, 05 05 07 07.
        // The whole tune makes 104 steps, with 400 ms of sleeps.
        const bool one = (word >> bit) & 1u;
        const std::uint8_t low = one ? 0x05 : 0x01;
        const std::uint8_t high = one ? 0x07 : 0x03;
        s.out(low);
        s.out(low);
        s.out(high);
        s.out(high);
    }
    s.out(0x00);
    s.sleep(100);
    s.out(0xC8);
    s.out(0xF8);
    s.sleep(150);
    const std::uint8_t status = s.in();
    s.sleep(150);
    s.out(0xE8);
    return status;
}

} // namespace

Result validate(const void* packet, long size, Request& request)
{
    // The size must match exactly before the copy, or memcpy could read past the packet. Copying
    // also spares the packet any alignment demand.
    if (size != long(sizeof(Request))) return Result::BadSize;
    std::memcpy(&request, packet, sizeof request);
    if (request.magic != kMagic) return Result::BadMagic;
    if (request.version != kVersion) return Result::BadVersion;
    if (request.op < std::uint8_t(Op::PowerOff) || request.op > std::uint8_t(Op::ReadStatus))
        return Result::BadOp;
    if (request.flags & ~kWantSteps) return Result::BadFlags;
    const bool tuning = request.op == std::uint8_t(Op::Tune);
    // tune sends 24 bits, so a larger word is refused rather than cut short; other operations must
    // leave the word 0.
    if (tuning ? request.word > 0xFFFFFFu : request.word != 0) return Result::BadWord;
    return Result::Done;
}

void carryOut(const Request& request, Machine& machine, std::uint16_t port, Reply& reply)
{
    Steps s(machine, port, reply, request.flags & kWantSteps);
    // An operation outside these cases would touch no port, as there is no default.
    switch (Op(request.op)) {
    case Op::PowerOff:
        s.out(0x00);
        break;
    case Op::PowerOn:
        s.out(0x00);
        s.out(0xC8);
        break;
    case Op::VolumeUp:
        volumePulse(s, 0x88);
        break;
    case Op::VolumeDown:
        volumePulse(s, 0x48);
        break;
    case Op::Tune:
        reply.status = tune(s, request.word);
        break;
    case Op::ReadStatus:
        reply.status = s.in();
        break;
    }
}

} // namespace wdport
