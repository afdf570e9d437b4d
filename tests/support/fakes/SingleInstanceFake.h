#pragma once

#include "platform/session/SingleInstance.h"

#include <QStringList>

namespace platform
{

// A guard for tests: answers with the role the test set (First unless told otherwise), keeps
// what it was asked, and lets the test play the second copy knocking.
class SingleInstanceFake final : public SingleInstance
{
    Q_OBJECT

public:
    explicit SingleInstanceFake(QObject* parent = nullptr);

    Role acquire(const QString& exeFileName) override;
    bool listen() override;
    bool requestActivation(int timeoutMs) override;
    std::optional<QByteArray> sendRequest(const QByteArray& request, int timeoutMs) override;
    QString errorString() const override { return m_error; }
    RunningCopy runningCopy() const override { return m_running; }
    void setRunningCopy(const RunningCopy& copy) { m_running = copy; }

    void setRole(Role role) { m_role = role; }
    // What listen() answers for a first copy, and the error it then reports.
    void setListenResult(bool ok, const QString& error = QString());
    // What requestActivation() answers for a second copy.
    void setActivationResult(bool delivered) { m_activationResult = delivered; }

    const QStringList& acquiredNames() const { return m_acquired; }
    bool isListening() const { return m_listening; }
    // The time-out of every requestActivation() call, in order.
    const QList<int>& activationRequests() const { return m_requests; }

    // As if a second copy asked; delivered, like the real channel, only while listening.
    void knock();
    // As if a second copy sent line: the request handler's reply while listening and the line
    // has the handler's prefix, nullopt otherwise.
    std::optional<QByteArray> deliver(const QByteArray& line);

    // What sendRequest() answers for a second copy (nullopt: no answer), and what it was sent.
    void setRequestReply(const std::optional<QByteArray>& reply) { m_requestReply = reply; }
    const QList<QByteArray>& sentRequests() const { return m_sent; }

private:
    Role m_role = Role::First;
    bool m_listenResult = true;
    bool m_activationResult = true;
    bool m_listening = false;
    QString m_listenError;
    QString m_error;
    RunningCopy m_running;
    QStringList m_acquired;
    QList<int> m_requests;
    std::optional<QByteArray> m_requestReply;
    QList<QByteArray> m_sent;
};

} // namespace platform
