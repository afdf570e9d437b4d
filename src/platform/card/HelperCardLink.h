#pragma once

#include "platform/card/CardLink.h"
#include "platform/card/HelperProcess.h"

#include <cstdio>
#include <memory>

namespace platform
{

class Clock;
class PortBus;

// The real card through wavedeck-port, for a program that has no port access of its own. Each
// operation goes to the helper in one request and is carried out there whole. A port that is
// not one of the card's two addresses is left alone, as on direct hardware. When the driver
// turns to the card's other address the helper is started there afresh; when it dies it is
// started once more, and when that fails the card is lost: operations then return at once,
// touching nothing and sleeping nothing, until the driver turns to an address again.
class HelperCardLink final : public CardLink
{
public:
    // Starts the helper at port. nullptr when it does not hold the port; *start says why.
    // environment is passed to the helper (for its test build only).
    static std::unique_ptr<HelperCardLink> start(const QString& helperPath, Clock& clock,
                                                 quint16 port, HelperProcess::Start* start,
                                                 const QStringList& environment = {});
    ~HelperCardLink() override;

    quint8 run(const wdport::CardOperation& operation, quint16 port,
               const Latched& latched) override;
    QString describe() const override;

    // Appends every access and sleep, as the helper reports them, to the port trace file
    // (taking it over), in the very lines a traced direct bus writes.
    void traceTo(std::FILE* file);

    // The running helper's process id, or -1.
    pid_t helperPid() const;

private:
    class Echo;

    HelperCardLink(const QString& path, Clock& clock, QStringList environment,
                   std::unique_ptr<HelperProcess> helper);
    // The helper at port, started there when the driver has turned to it; null when the card
    // there cannot be reached.
    HelperProcess* helperAt(quint16 port);
    quint8 request(HelperProcess& helper, const wdport::CardOperation& operation, quint16 port);
    // Starts the helper at m_port; the reason in *why when it does not hold the port.
    bool startHelper(QString* why);
    quint8 leftAlone(const wdport::CardOperation& operation, quint16 port, const Latched& latched);
    void replay(const wdport::Reply& reply, quint16 port);

    QString m_path;
    QStringList m_environment;
    std::unique_ptr<HelperProcess> m_helper; // null while the card at m_port is out of reach
    quint16 m_port;
    std::unique_ptr<PortBus> m_record; // the echo, or the trace over it
    Echo* m_echo = nullptr;            // owned through m_record
    bool m_tracing = false;
    bool m_warnedOutside = false;
};

} // namespace platform
