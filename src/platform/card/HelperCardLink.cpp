/*
 * Drives the real card through a helper process, one request for each operation, and keeps a local
 * record of what the helper did. run first settles the port: one that is no card address goes to
 * leftAlone, and otherwise helperAt supplies a helper at that address. request sends the
 * operation, replays the reported steps into the record and deals with a helper that stopped. The
 * record is an Echo that touches no hardware, with a TracingBus around it once traceTo has been
 * called.
 */
#include "platform/card/HelperCardLink.h"

#include "platform/card/BusCardLink.h"
#include "platform/card/HelperDiagnosis.h"
#include "platform/card/TracingBus.h"
#include "platform/core/Clock.h"

#include "platform/core/StandardStreams.h"

#include <QCoreApplication>

#include <csignal>
#include <cstring>
#include <sys/wait.h>

namespace platform
{
namespace
{

void warn(const QString& text)
{
    sayLine(text);
}

wdport::Request requestOf(const wdport::CardOperation& operation, bool wantSteps)
{
    wdport::Request r;
    // Clears padding and any field not set below, so no stray memory contents go into the request.
    std::memset(&r, 0, sizeof r);
    r.op = quint8(wdport::opOf(operation.kind));
    r.word = operation.word;
    r.flags = wantSteps ? wdport::kWantSteps : 0;
    return r;
}

} // namespace

// The bus the trace is told what happened on. It touches nothing: a read answers the byte the
// helper read, and sleeps are slept here only where no helper has slept them.
class HelperCardLink::Echo final : public PortBus
{
public:
    explicit Echo(Clock& clock) : m_clock(clock) {}

    quint8 answer = 0xFF;
    // Off for replayed steps, which the helper has already slept through; leftAlone turns it on
    // for its own run.
    bool sleeps = false;

    void out(quint16, quint8) override {}
    quint8 in(quint16) override { return answer; }
    void sleep(int ms) override
    {
        if (sleeps) m_clock.sleep(ms);
    }
    QString describe() const override { return QString(); }

private:
    Clock& m_clock;
};

// helper must not be null, since its port is read here. m_helper is declared before m_port, so it
// is already set when m_port is initialised from it.
HelperCardLink::HelperCardLink(const QString& path, Clock& clock, QStringList environment,
                               std::unique_ptr<HelperProcess> helper)
    : m_path(path), m_environment(std::move(environment)), m_helper(std::move(helper)),
      m_port(m_helper->port())
{
    auto echo = std::make_unique<Echo>(clock);
    // Taken before ownership moves into m_record. It stays valid when traceTo wraps the record,
    // because the Echo itself does not move.
    m_echo = echo.get();
    m_record = std::move(echo);
}

// Defined here, where PortBus is a complete type; the header only declares it, and the unique_ptr
// needs the whole type to delete it.
HelperCardLink::~HelperCardLink() = default;

std::unique_ptr<HelperCardLink> HelperCardLink::start(const QString& helperPath, Clock& clock,
                                                      quint16 port, HelperProcess::Start* start,
                                                      const QStringList& environment)
{
    auto helper = HelperProcess::start(helperPath, port, start, environment);
    if (!helper) return nullptr;
    return std::unique_ptr<HelperCardLink>(
        new HelperCardLink(helperPath, clock, environment, std::move(helper)));
}

void HelperCardLink::traceTo(std::FILE* file)
{
    m_record = std::make_unique<TracingBus>(std::move(m_record), file);
    // From now on requests ask the helper for its steps; without them replay would have nothing to
    // write.
    m_tracing = true;
}

pid_t HelperCardLink::helperPid() const
{
    return m_helper && m_helper->alive() ? m_helper->pid() : -1;
}

bool HelperCardLink::startHelper(QString* why)
{
    HelperProcess::Start start;
    // Replaces the old helper and destroys it, and leaves m_helper null on failure.
    m_helper = HelperProcess::start(m_path, m_port, &start, m_environment);
    if (!m_helper) *why = explainHelperFailure(start, probeHelperFacts(m_path), m_port).reason;
    return m_helper != nullptr;
}

HelperProcess* HelperCardLink::helperAt(quint16 port)
{
    // A start is tried only when the port changes. If it fails, m_port already holds the new
    // address, so further operations there get null at once; turning from 0x30C to 0x20C and back
    // brings a new attempt.
    if (port != m_port) {
        // The old helper goes before the new one starts, so that two never run side by side.
        m_helper.reset();
        m_port = port;
        QString why;
        if (!startHelper(&why))
            warn(QStringLiteral("the port helper cannot take port %1: %2; the card there is left "
                                "alone")
                     .arg(portText(port), why));
    }
    return m_helper.get();
}

quint8 HelperCardLink::run(const wdport::CardOperation& operation, quint16 port,
                           const Latched& latched)
{
    if (!isCardJumperPort(port)) return leftAlone(operation, port, latched);
    quint8 status = 0xFF;
    if (HelperProcess* helper = helperAt(port)) status = request(*helper, operation, port);
    // Called even when the request was lost or no helper is there, so the driver moves on to the
    // new frequency all the same. leftAlone passes the callback on itself, which is why run
    // returns early for it.
    if (latched && operation.kind == wdport::CardOperation::Kind::Tune) latched();
    return status;
}

quint8 HelperCardLink::request(HelperProcess& helper, const wdport::CardOperation& operation,
                               quint16 port)
{
    wdport::Reply reply;
    if (helper.transact(requestOf(operation, m_tracing), reply)) {
        if (reply.result == quint8(wdport::Result::Done)) {
            replay(reply, port);
            return reply.status;
        }
        // A refusal is an answer: the helper keeps running and is not restarted.
        warn(QStringLiteral("the port helper at port %1 refused a request (result %2)")
                 .arg(portText(port))
                 .arg(reply.result));
        return 0xFF;
    }
    // The helper died or hung on this request, which is lost. It gets one fresh start; without
    // it the card stays out of reach. One that its system-call filter stopped would only stop
    // again on the same request, so it is left out of reach at once.
    const int end = helper.endStatus();
    // -1 is ruled out first, because the macros need a real wait status. This has to come before
    // startHelper, which destroys the object helper refers to.
    if (end != -1 && WIFSIGNALED(end) && WTERMSIG(end) == SIGSYS) {
        m_helper.reset();
        warn(QStringLiteral("the port helper at port %1 made a system call outside its filter and "
                            "was stopped; the card there is left alone (report this with the "
                            "kernel version, uname -r)")
                 .arg(portText(port)));
        return 0xFF;
    }
    QString why;
    if (startHelper(&why))
        warn(QStringLiteral("the port helper at port %1 stopped answering and has been started "
                            "again; the request it had is lost")
                 .arg(portText(port)));
    else
        warn(QStringLiteral("the port helper at port %1 is gone and cannot be started again: %2; "
                            "the card there is left alone")
                 .arg(portText(port), why));
    return 0xFF;
}

quint8 HelperCardLink::leftAlone(const wdport::CardOperation& operation, quint16 port,
                                 const Latched& latched)
{
    if (!m_warnedOutside) {
        warn(QStringLiteral("port %1 is not a card address (30C or 20C); it is left alone")
                 .arg(portText(port)));
        m_warnedOutside = true;
    }
    // What a direct bus does at such a port: the steps reach nothing and a read gives 0xFF, but
    // the sleeps are kept and traced, so that both ways write the same trace.
    m_echo->answer = 0xFF;
    m_echo->sleeps = true;
    const quint8 status = BusCardLink(*m_record).run(operation, port, latched);
    // Switched off again, or the next replay would repeat sleeps the helper has already done.
    m_echo->sleeps = false;
    return status;
}

void HelperCardLink::replay(const wdport::Reply& reply, quint16 port)
{
    // stepCount comes from another process, so it is also held to kMaxSteps, the limit that keeps
    // the index inside the array.
    for (int i = 0; i < reply.stepCount && i < wdport::kMaxSteps; ++i) {
        const wdport::Step& s = reply.steps[i];
        if (s.kind == wdport::Step::Out) m_record->out(port, s.value);
        if (s.kind == wdport::Step::Sleep) m_record->sleep(s.ms);
        if (s.kind == wdport::Step::In) {
            // Set before the read, so that the record's in returns, and a trace sees, the byte the
            // helper read.
            m_echo->answer = s.value;
            m_record->in(port);
        }
    }
}

QString HelperCardLink::describe() const
{
    return QCoreApplication::translate("HelperCardLink",
                                       "radio card at port %1 (through wavedeck-port)")
        .arg(portText(m_port));
}

} // namespace platform
