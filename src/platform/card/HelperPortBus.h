#pragma once

#include "platform/card/HelperProcess.h"
#include "platform/card/PortBus.h"

#include <cstdio>
#include <memory>

namespace platform
{

class Clock;
class TracingBus;

// The real card through wavedeck-port, for a program that has no port access of its own. Each
// whole sequence of the driver goes to the helper in one request and is carried out there, so
// none is ever split. Single bytes are not carried; a port that is not one of the card's two
// addresses is left alone, as on direct hardware. When the driver turns to the card's other
// address the helper is restarted there.
class HelperPortBus final : public PortBus
{
public:
    // Starts the helper at port. nullptr when it does not hold the port; *start says why.
    // environment is passed to the helper (for its test build only).
    static std::unique_ptr<HelperPortBus> start(const QString& helperPath, Clock& clock,
                                                quint16 port, HelperProcess::Start* start,
                                                const QStringList& environment = {});
    ~HelperPortBus() override;

    bool runSequence(const CardSequence& sequence, quint8* status) override;
    void out(quint16 port, quint8 value) override;
    quint8 in(quint16 port) override;
    void sleep(int ms) override;
    QString describe() const override;

    // Appends every access and sleep, as the helper reports them, to the port trace file
    // (taking it over), in the very lines a traced direct bus writes.
    void traceTo(std::FILE* file);

    // The running helper's process id, or -1.
    pid_t helperPid() const;

private:
    class Replay;

    HelperPortBus(const QString& path, Clock& clock, QStringList environment,
                  std::unique_ptr<HelperProcess> helper);
    HelperProcess* helperAt(quint16 port);
    bool reachable(quint16 port);

    QString m_path;
    Clock& m_clock;
    QStringList m_environment;
    std::unique_ptr<HelperProcess> m_helper;
    quint16 m_port;
    bool m_startFailed = false; // the last start at m_port failed; retry on the next change
    std::unique_ptr<TracingBus> m_trace;
    Replay* m_replay = nullptr; // the trace's inner bus, which answers with the bytes read
    bool m_warnedOutside = false;
    bool m_warnedSingle = false;
};

} // namespace platform
