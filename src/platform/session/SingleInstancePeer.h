#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <functional>

class QSocketNotifier;

namespace platform
{

// One connection to the running copy's channel. It reads no more than one request's worth,
// answers the exact activation request, or a line for the request handler, and hangs up on
// anything else: a wrong byte, too many bytes, or silence past the time-out. It deletes itself
// when the connection is over.
class SingleInstancePeer final : public QObject
{
    Q_OBJECT

public:
    // Takes over fd, a connected non-blocking stream socket. request is what a second copy
    // sends, reply what it gets back.
    SingleInstancePeer(int fd, const QByteArray& request, const QByteArray& reply, int timeoutMs,
                       QObject* parent = nullptr);
    ~SingleInstancePeer() override;

    // Lines that begin with prefix, at most maxLine bytes with their newline, are answered with
    // what handler returns. Without a handler only the activation is taken.
    void setRequestHandler(const QByteArray& prefix,
                           std::function<QByteArray(const QByteArray&)> handler, qsizetype maxLine);

    // Hangs up at once.
    void drop();

signals:
    void requested();

private:
    void onReadable();
    void finish();
    enum class Judgement { Wait, Drop, Activation, Line };
    Judgement judge() const;
    void answer(const QByteArray& reply);

    int m_fd;
    QSocketNotifier* m_notifier; // child
    QByteArray m_request;
    QByteArray m_reply;
    QByteArray m_received;
    QByteArray m_prefix;
    std::function<QByteArray(const QByteArray&)> m_handler;
    qsizetype m_maxLine = 0;
    QTimer m_timeout;
    bool m_finished = false;
};

} // namespace platform
