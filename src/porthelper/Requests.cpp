/*
 * Vets a raw packet, then runs it against the machine. carryOut() relies on validate() having
 * returned Done, and wraps the machine in a MachineAccess so that the shared card protocol drives
 * one fixed port while the reply collects the steps.
 */
#include "porthelper/Requests.h"

#include "porthelper/Machine.h"

#include <cstring>

namespace wdport
{
namespace
{

// Performs the accesses at the helper's one port and notes them in the reply when asked.
class MachineAccess final : public CardAccess
{
public:
    MachineAccess(Machine& machine, std::uint16_t port, Reply& reply, bool record)
        : m_machine(machine), m_port(port), m_reply(reply), m_record(record)
    {
    }
    void out(std::uint8_t value) override
    {
        m_machine.outb(m_port, value);
        note(Step::Out, value, 0);
    }
    std::uint8_t in() override
    {
        const std::uint8_t value = m_machine.inb(m_port);
        note(Step::In, value, 0);
        return value;
    }
    void sleep(int ms) override
    {
        m_machine.sleepMs(ms);
        note(Step::Sleep, 0, std::uint16_t(ms));
    }

private:
    void note(std::uint8_t kind, std::uint8_t value, std::uint16_t ms)
    {
        // A tuning fills the array exactly: 24 bits of 4 writes plus 4 more make 100, then one
        // read and three sleeps give 104. Anything beyond would be left out, not written past the
        // end.
        if (!m_record || m_reply.stepCount >= kMaxSteps) return;
        m_reply.steps[m_reply.stepCount++] = Step{kind, value, ms};
    }

    Machine& m_machine;
    std::uint16_t m_port;
    Reply& m_reply;
    bool m_record;
};

} // namespace

Result validate(const void* packet, long size, Request& request)
{
    if (size != long(sizeof(Request))) return Result::BadSize;
    // Copied before the remaining checks, so the caller has the serial even for a refused request.
    std::memcpy(&request, packet, sizeof request);
    if (request.magic != kMagic) return Result::BadMagic;
    if (request.version != kVersion) return Result::BadVersion;
    if (request.op < std::uint8_t(Op::PowerOff) || request.op > std::uint8_t(Op::ReadStatus))
        return Result::BadOp;
    if (request.flags & ~kWantSteps) return Result::BadFlags;
    const bool tuning = request.op == std::uint8_t(Op::Tune);
    // A tune word of 0xFFFFFF passes and 0x1000000 does not; other ops must carry 0.
    if (tuning ? request.word > 0xFFFFFFu : request.word != 0) return Result::BadWord;
    return Result::Done;
}

void carryOut(const Request& request, Machine& machine, std::uint16_t port, Reply& reply)
{
    MachineAccess access(machine, port, reply, request.flags & kWantSteps);
    // operationOf() would turn ReadStatus into a tune, so it has to branch off here.
    if (Op(request.op) == Op::ReadStatus)
        reply.status = access.in();
    else
        reply.status = runCardOperation(operationOf(request), access);
}

} // namespace wdport
