#pragma once

#include "porthelper/protocol/HelperProtocol.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/types.h>

// Runs a build of wavedeck-port as the program does, with a socket pair as its standard input,
// in a folder of its own, and lets a test speak the protocol byte for byte. For the test build
// the folder also holds its log of machine requests and the ioports text it reads.
class HelperHarness
{
public:
    enum class Channel { SeqPacket, Stream, Pipe };
    struct Options {
        QString executable;
        QStringList args{QStringLiteral("780")};
        QByteArray ioports;              // written as the ioports file; null: the file is missing
        int status = 0xFF;               // what the fake machine reads from the port
        int iopermErrno = 0;             // what the fake machine's ioperm fails with
        bool forbiddenCall = false;      // the fake machine makes a system call at each write
        bool withFileCapability = false; // run a copy that carries cap_sys_rawio+ep
        uid_t runAs = uid_t(-1);         // run the helper as this user (needs root)
        uid_t socketOwner = uid_t(-1);   // create the socket pair as this user (needs root)
        Channel channel = Channel::SeqPacket;
    };

    // A quiet machine's /proc/ioports: nothing near the card's addresses.
    static QByteArray quietIoports();

    explicit HelperHarness(const Options& options);
    HelperHarness(const HelperHarness&) = delete;
    HelperHarness& operator=(const HelperHarness&) = delete;
    ~HelperHarness();

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    QString error() const { return m_error; }

    bool receive(wdport::Reply& reply, int timeoutMs = 5000);
    bool sendRaw(const QByteArray& packet);
    static wdport::Request makeRequest(wdport::Op op, quint32 word = 0, quint8 flags = 0,
                                       quint32 serial = 7);
    bool request(const wdport::Request& request, wdport::Reply& reply);

    // Waits for the helper to end and returns its waitpid() status; -1 when it did not end in
    // time (it is then killed).
    int waitExit(int timeoutMs = 5000);
    // Closes the program's end of the socket.
    void closeChannel();

    QStringList log() const;
    QString stderrText() const;

private:
    QTemporaryDir m_dir;
    pid_t m_pid = -1;
    int m_fd = -1;
    QString m_error;
};

// The lines of /proc/<pid>/status that start with key, as "key:\tvalue"; empty when unreadable.
QString procStatusField(pid_t pid, const char* key);
