/*
 * Carries out card sequences by sending each one to a helper process as a single request. A
 * sequence passes the address check in reachable, gets a running helper from helperAt, and becomes
 * one transact call; the reply brings back the status and, when tracing is on, the steps taken.
 * Those steps are then played through m_trace onto a Replay bus, so the trace is written without
 * any hardware access here. One helper serves one port, so m_helper, m_port and m_startFailed must
 * change together.
 */
#include "platform/card/HelperPortBus.h"

#include "platform/card/HelperDiagnosis.h"
#include "platform/card/TracingBus.h"
#include "platform/core/Clock.h"

#include <cstring>
#include <iostream>

namespace platform
{
namespace
{

void warn(const QString& text)
{
    std::cerr << "WAVEDECK: " << text.toStdString() << std::endl;
}

// The return after the switch serves Tune and would also catch a value outside the enumeration.
wdport::Op opOf(CardSequence::Kind kind)
{
    switch (kind) {
    case CardSequence::Kind::PowerOff:
        return wdport::Op::PowerOff;
    case CardSequence::Kind::PowerOn:
        return wdport::Op::PowerOn;
    case CardSequence::Kind::VolumeUp:
        return wdport::Op::VolumeUp;
    case CardSequence::Kind::VolumeDown:
        return wdport::Op::VolumeDown;
    case CardSequence::Kind::Tune:
        break;
    }
    return wdport::Op::Tune;
}

wdport::Request requestOf(wdport::Op op, quint32 word, bool wantSteps)
{
    wdport::Request r;
    // Clears every field that is not set below; transact fills in magic, version and serial just
    // before sending.
    std::memset(&r, 0, sizeof r);
    r.op = quint8(op);
    r.word = word;
    r.flags = wantSteps ? wdport::kWantSteps : 0;
    return r;
}

} // namespace

// The bus under the trace: it touches nothing and answers a read with the byte the helper read,
// so that the trace writes its lines for what happened in the helper.
class HelperPortBus::Replay final : public PortBus
{
public:
    quint8 answer = 0xFF;
    void out(quint16, quint8) override {}
    quint8 in(quint16) override { return answer; }
    void sleep(int) override {}
    QString describe() const override { return QString(); }
};

// The helper must not be null. The port is read from the member m_helper, because the parameter
// has already been moved from; this relies on m_helper being declared before m_port.
HelperPortBus::HelperPortBus(const QString& path, Clock& clock, QStringList environment,
                             std::unique_ptr<HelperProcess> helper)
    : m_path(path), m_clock(clock), m_environment(std::move(environment)),
      m_helper(std::move(helper)), m_port(m_helper->port())
{
}

// Defined here, where TracingBus is a complete type, as the unique_ptr member needs to destroy it.
HelperPortBus::~HelperPortBus() = default;

std::unique_ptr<HelperPortBus> HelperPortBus::start(const QString& helperPath, Clock& clock,
                                                    quint16 port, HelperProcess::Start* start,
                                                    const QStringList& environment)
{
    auto helper = HelperProcess::start(helperPath, port, start, environment);
    if (!helper) return nullptr;
    return std::unique_ptr<HelperPortBus>(
        new HelperPortBus(helperPath, clock, environment, std::move(helper)));
}

void HelperPortBus::traceTo(std::FILE* file)
{
    auto replay = std::make_unique<Replay>();
    // The raw pointer has to be taken before ownership passes to the trace, because runSequence
    // and in set the next answer through it.
    m_replay = replay.get();
    m_trace = std::make_unique<TracingBus>(std::move(replay), file);
}

pid_t HelperPortBus::helperPid() const
{
    return m_helper && m_helper->alive() ? m_helper->pid() : -1;
}

// Returns a live helper for port, or nullptr. After a failed start at 0x30C, further calls for
// 0x30C return nullptr without a new process or warning until another port has been asked for. A
// helper that started and died later is replaced on the next call.
HelperProcess* HelperPortBus::helperAt(quint16 port)
{
    if (port != m_port) {
        // The old helper is finished before the new one starts, so this bus never runs two at a
        // time.
        m_helper.reset();
        m_port = port;
        m_startFailed = false;
    }
    if (m_helper && m_helper->alive()) return m_helper.get();
    // The helper is gone (or never started here): one fresh start per address.
    if (m_startFailed) return nullptr;
    HelperProcess::Start start;
    m_helper = HelperProcess::start(m_path, port, &start, m_environment);
    if (!m_helper) {
        m_startFailed = true;
        warn(QStringLiteral("the port helper cannot take port %1: %2; the card there is left "
                            "alone")
                 .arg(portText(port),
                      explainHelperFailure(start, probeHelperFacts(m_path), port).reason));
    }
    return m_helper.get();
}

bool HelperPortBus::reachable(quint16 port)
{
    if (isCardJumperPort(port)) return true;
    if (!m_warnedOutside) {
        warn(QStringLiteral("port %1 is not a card address (30C or 20C); it is left alone")
                 .arg(portText(port)));
        m_warnedOutside = true;
    }
    return false;
}

// On failure it returns false and leaves *status untouched.
bool HelperPortBus::runSequence(const CardSequence& sequence, quint8* status)
{
    if (!reachable(sequence.port)) return false;
    HelperProcess* helper = helperAt(sequence.port);
    wdport::Reply reply;
    if (!helper ||
        !helper->transact(requestOf(opOf(sequence.kind), sequence.word, m_trace != nullptr),
                          reply) ||
        reply.result != quint8(wdport::Result::Done)) {
        // A failed transact finishes the helper, whereas a reply other than Done leaves it alive
        // and gives no warning. A null helper was already reported by helperAt.
        if (helper && !helper->alive())
            warn(QStringLiteral("the port helper at port %1 stopped answering; the next request "
                                "starts it again")
                     .arg(portText(sequence.port)));
        return false;
    }
    if (status) *status = reply.status;
    // The count comes from another process, so it is also held to the size of the array.
    for (int i = 0; m_trace && i < reply.stepCount && i < wdport::kMaxSteps; ++i) {
        const wdport::Step& s = reply.steps[i];
        if (s.kind == wdport::Step::Out) m_trace->out(sequence.port, s.value);
        if (s.kind == wdport::Step::Sleep) m_trace->sleep(s.ms);
        if (s.kind == wdport::Step::In) {
            // Must be set before the call below, which fetches its byte from the replay bus.
            m_replay->answer = s.value;
            m_trace->in(sequence.port);
        }
    }
    return true;
}

// Nothing reaches the card, yet the attempt is still traced. Each of the two warnings appears once
// per bus.
void HelperPortBus::out(quint16 port, quint8 value)
{
    if (m_trace) m_trace->out(port, value);
    if (reachable(port) && !m_warnedSingle) {
        warn(QStringLiteral("a single write to port %1 is not carried by the port helper; it is "
                            "left alone")
                 .arg(portText(port)));
        m_warnedSingle = true;
    }
}

quint8 HelperPortBus::in(quint16 port)
{
    // Stays 0xFF if the port is not a card address, no helper runs or the request fails; the trace
    // records that value too.
    quint8 value = 0xFF;
    wdport::Reply reply;
    if (reachable(port)) {
        HelperProcess* helper = helperAt(port);
        if (helper && helper->transact(requestOf(wdport::Op::ReadStatus, 0, false), reply) &&
            reply.result == quint8(wdport::Result::Done))
            value = reply.status;
    }
    if (m_trace) {
        m_replay->answer = value;
        m_trace->in(port);
    }
    return value;
}

void HelperPortBus::sleep(int ms)
{
    // The real wait happens here; the traced sleep ends in Replay, which does not wait, so the
    // time is not spent twice.
    m_clock.sleep(ms);
    if (m_trace) m_trace->sleep(ms);
}

QString HelperPortBus::describe() const
{
    return QStringLiteral("radio card at port %1 (through wavedeck-port)").arg(portText(m_port));
}

} // namespace platform
