#include "platform/SingleInstancePeer.h"

#include <QLocalSocket>
#include <QPointer>

namespace platform
{

SingleInstancePeer::SingleInstancePeer(QLocalSocket* socket, const QByteArray& request,
                                       const QByteArray& reply, int timeoutMs, QObject* parent)
    : QObject(parent), m_socket(socket), m_request(request), m_reply(reply)
{
    m_socket->setParent(this);
    // Whatever a peer sends, no more than one request's worth is ever buffered.
    m_socket->setReadBufferSize(m_request.size());
    connect(m_socket, &QLocalSocket::readyRead, this, &SingleInstancePeer::onReadyRead);
    connect(m_socket, &QLocalSocket::disconnected, this, &SingleInstancePeer::finish);
    connect(m_socket, &QLocalSocket::errorOccurred, this, &SingleInstancePeer::drop);
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, &SingleInstancePeer::drop);
    m_timeout.start(timeoutMs);
    // Bytes that came with the connection raise no readyRead of their own.
    if (m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &SingleInstancePeer::onReadyRead, Qt::QueuedConnection);
}

void SingleInstancePeer::drop()
{
    if (m_finished) return;
    m_socket->abort();
    finish();
}

void SingleInstancePeer::onReadyRead()
{
    if (m_finished) return;
    if (m_answered) {
        drop();
        return;
    }
    m_received += m_socket->read(m_request.size() - m_received.size());
    if (!m_request.startsWith(m_received) || m_socket->bytesAvailable() > 0) {
        drop();
        return;
    }
    if (m_received.size() < m_request.size()) return;
    m_answered = true;
    const QPointer<SingleInstancePeer> alive(this);
    emit requested();
    if (!alive || m_finished) return;
    m_socket->write(m_reply);
    // Hangs up once the reply is out; disconnected() then ends this peer.
    m_socket->disconnectFromServer();
}

void SingleInstancePeer::finish()
{
    if (m_finished) return;
    m_finished = true;
    m_timeout.stop();
    deleteLater();
}

} // namespace platform
