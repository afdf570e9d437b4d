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

void SingleInstancePeer::setRequestHandler(const QByteArray& prefix,
                                           std::function<QByteArray(const QByteArray&)> handler,
                                           qsizetype maxLine)
{
    m_prefix = prefix;
    m_handler = std::move(handler);
    m_maxLine = maxLine;
}

SingleInstancePeer::Judgement SingleInstancePeer::judge() const
{
    if (m_request.startsWith(m_received))
        return m_received.size() == m_request.size() ? Judgement::Activation : Judgement::Wait;
    if (!m_handler || m_prefix.isEmpty() ||
        !(m_prefix.startsWith(m_received) || m_received.startsWith(m_prefix)))
        return Judgement::Drop;
    const qsizetype end = m_received.indexOf('\n');
    if (end < 0) return m_received.size() < m_maxLine ? Judgement::Wait : Judgement::Drop;
    return end == m_received.size() - 1 ? Judgement::Line : Judgement::Drop;
}

void SingleInstancePeer::onReadable()
{
    if (m_finished) return;
    // Whatever a peer sends, no more than one request's worth is ever taken in.
    const qsizetype limit = qMax(m_request.size(), m_handler ? m_maxLine : 0);
    char buffer[1024];
    Judgement judgement = Judgement::Wait;
    while (judgement == Judgement::Wait) {
        const size_t want =
            size_t(qMin<qsizetype>(qsizetype(sizeof buffer), limit - m_received.size()));
        if (want == 0) {
            drop();
            return;
        }
        const ssize_t n = ::recv(m_fd, buffer, want, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n <= 0) {
            finish(); // hung up, or broken
            return;
        }
        m_received.append(buffer, n);
        judgement = judge();
    }
    char extra;
    if (judgement == Judgement::Drop || ::recv(m_fd, &extra, 1, MSG_PEEK | MSG_DONTWAIT) > 0) {
        drop(); // a wrong byte, or more than the request
        return;
    }
    const QPointer<SingleInstancePeer> alive(this);
    QByteArray reply = m_reply;
    if (judgement == Judgement::Activation) {
        emit requested();
    } else {
        // The handler may run an event loop of its own (a handler's box): this peer may be
        // dropped meanwhile.
        const auto handler = m_handler;
        reply = handler(m_received);
    }
    if (!alive || m_finished) return;
    answer(reply);
}

void SingleInstancePeer::answer(const QByteArray& reply)
{
    // One line into an empty socket buffer: the write does not block or fall short. Closing
    // right after still delivers it before the end of the stream.
    ssize_t sent;
    do {
        sent = ::send(m_fd, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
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
