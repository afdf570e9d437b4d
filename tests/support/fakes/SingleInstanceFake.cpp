/*
 * Plays the guard of a single running copy from preset answers. acquire() has to come first: until
 * a name has been asked for, listen() fails and the second copy's calls get nothing through. A
 * listen() that succeeds then lets knock() and deliver() reach the program.
 */
#include "fakes/SingleInstanceFake.h"

namespace platform
{

SingleInstanceFake::SingleInstanceFake(QObject* parent) : SingleInstance(parent) {}

SingleInstance::Role SingleInstanceFake::acquire(const QString& exeFileName)
{
    m_acquired.append(exeFileName);
    return m_role;
}

void SingleInstanceFake::setListenResult(bool ok, const QString& error)
{
    m_listenResult = ok;
    m_listenError = error;
}

bool SingleInstanceFake::listen()
{
    if (m_acquired.isEmpty() || m_role != Role::First) {
        m_error = QStringLiteral("only the copy that holds the lock can listen");
        return false;
    }
    m_listening = m_listenResult;
    // A success also clears the error left by an earlier failed try.
    m_error = m_listenResult ? QString() : m_listenError;
    return m_listening;
}

bool SingleInstanceFake::requestActivation(int timeoutMs)
{
    // Noted whatever the role, unlike sendRequest(), which keeps only what an acquired second copy
    // sends.
    m_requests.append(timeoutMs);
    return m_role == Role::Second && !m_acquired.isEmpty() && m_activationResult;
}

std::optional<QByteArray> SingleInstanceFake::sendRequest(const QByteArray& request, int)
{
    if (m_role != Role::Second || m_acquired.isEmpty()) return std::nullopt;
    m_sent.append(request);
    return m_requestReply;
}

std::optional<QByteArray> SingleInstanceFake::deliver(const QByteArray& line)
{
    // An empty prefix would match any line in startsWith(), so it is refused like a missing
    // handler.
    if (!m_listening || !requestHandler() || requestPrefix().isEmpty() ||
        !line.startsWith(requestPrefix()))
        return std::nullopt;
    return requestHandler()(line);
}

void SingleInstanceFake::knock()
{
    if (m_listening) emit activationRequested();
}

} // namespace platform
