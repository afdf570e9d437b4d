#include "platform/session/SingleInstancePeer.h"

#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace platform
{

SingleInstancePeer::SingleInstancePeer(int fd, const QByteArray& request, const QByteArray& reply,
                                       int timeoutMs, QObject* parent)
    : QObject(parent), m_fd(fd), m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read, this)),
      m_request(request), m_reply(reply)
{
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstancePeer::onReadable);
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, &SingleInstancePeer::drop);
    m_timeout.start(timeoutMs);
}

SingleInstancePeer::~SingleInstancePeer()
{
    if (m_fd < 0) return;
    // The notifier goes before its descriptor is closed.
    m_notifier->setEnabled(false);
    ::close(m_fd);
}

void SingleInstancePeer::drop()
{
    finish();
}

void SingleInstancePeer::onReadable()
{
    if (m_finished) return;
    // Whatever a peer sends, no more than one request's worth is ever taken in.
    char buffer[64];
    while (m_received.size() < m_request.size()) {
        const size_t want =
            size_t(qMin<qsizetype>(qsizetype(sizeof buffer), m_request.size() - m_received.size()));
        const ssize_t n = ::recv(m_fd, buffer, want, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n <= 0) {
            finish(); // hung up, or broken
            return;
        }
        m_received.append(buffer, n);
        if (!m_request.startsWith(m_received)) {
            drop();
            return;
        }
    }
    char extra;
    if (::recv(m_fd, &extra, 1, MSG_PEEK | MSG_DONTWAIT) > 0) {
        drop(); // more than the request
        return;
    }
    const QPointer<SingleInstancePeer> alive(this);
    emit requested();
    if (!alive || m_finished) return;
    // A few bytes into an empty socket buffer: the write does not block or fall short. Closing
    // right after still delivers them before the end of the stream.
    ssize_t sent;
    do {
        sent = ::send(m_fd, m_reply.constData(), size_t(m_reply.size()), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    finish();
}

void SingleInstancePeer::finish()
{
    if (m_finished) return;
    m_finished = true;
    m_timeout.stop();
    m_notifier->setEnabled(false);
    ::close(m_fd);
    m_fd = -1;
    deleteLater();
}

} // namespace platform
