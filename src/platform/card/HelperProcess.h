#pragma once

#include "porthelper/protocol/HelperProtocol.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <sys/types.h>

namespace platform
{

// One running wavedeck-port and the packet socket to it. The helper is started with the socket
// as its standard input and an empty environment; it ends when the socket closes or when this
// process dies.
class HelperProcess
{
public:
    // How a start went.
    struct Start {
        enum class Outcome {
            Ready,       // the helper holds the port
            SpawnFailed, // it could not be run at all (error: errno)
            Refused,     // its hello gave a reason (result, error, detail)
            NoHello,     // it ended or stayed silent before saying hello (exitStatus)
            Mismatch,    // its hello was not of this build's protocol
        };
        Outcome outcome = Outcome::NoHello;
        wdport::Result result = wdport::Result::Ready;
        int error = 0;
        bool rawio = false;       // the helper held CAP_SYS_RAWIO when it started
        QString detail;           // the driver that claims the port
        bool claimHidden = false; // the claim is known by the driver's name, not its ports
        int exitStatus = -1;      // a waitpid() status, -1 when unknown
    };

    static constexpr int kHelloTimeoutMs = 5000;
    // A tuning sleeps 400 ms; anything far beyond that means the helper is stuck.
    static constexpr int kReplyTimeoutMs = 5000;
    static constexpr int kStopTimeoutMs = 1000;

    // Starts path at port. nullptr when the helper does not hold the port; *start says why.
    // environment ("NAME=value") is for test builds of the helper; the real one reads none.
    static std::unique_ptr<HelperProcess> start(const QString& path, quint16 port, Start* start,
                                                const QStringList& environment = {});

    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;
    // Closes the socket and reaps the helper (killing it if it does not end promptly).
    ~HelperProcess();

    // Sends one request and waits for its reply. False when the helper is gone, out of time or
    // answered out of turn; the helper is then finished.
    bool transact(wdport::Request request, wdport::Reply& reply);

    pid_t pid() const { return m_pid; }
    quint16 port() const { return m_port; }
    bool alive() const { return m_fd >= 0; }
    // How the helper ended, once it has: a waitpid() status, -1 while it runs or when unknown.
    int endStatus() const { return m_endStatus; }

private:
    HelperProcess(pid_t pid, int fd, quint16 port);
    bool receive(wdport::Reply& reply, int timeoutMs);
    // Closes the socket, reaps the helper and returns its waitpid() status.
    int finish();

    pid_t m_pid;
    int m_fd;
    int m_pidfd = -1;
    quint16 m_port;
    quint32 m_serial = 0;
    int m_endStatus = -1;
};

} // namespace platform
