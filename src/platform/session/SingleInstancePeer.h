#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

class QSocketNotifier;

namespace platform
{

// One connection to the running copy's channel. It reads no more than the request's length,
// answers the exact request and hangs up on anything else: a wrong byte, too many bytes, or
// silence past the time-out. It deletes itself when the connection is over.
class SingleInstancePeer final : public QObject
{
    Q_OBJECT

public:
    // Takes over fd, a connected non-blocking stream socket. request is what a second copy
    // sends, reply what it gets back.
    SingleInstancePeer(int fd, const QByteArray& request, const QByteArray& reply, int timeoutMs,
                       QObject* parent = nullptr);
    ~SingleInstancePeer() override;

    // Hangs up at once.
    void drop();

signals:
    void requested();

private:
    void onReadable();
    void finish();

    int m_fd;
    QSocketNotifier* m_notifier; // child
    QByteArray m_request;
    QByteArray m_reply;
    QByteArray m_received;
    QTimer m_timeout;
    bool m_finished = false;
};

} // namespace platform
