#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace platform
{

// The one-running-copy guard: a lock named after the executable's file name, held until the
// process ends, and a channel through which a later copy asks the running one to come to the
// front.
//
// main() calls acquire() before it builds anything. The first copy then calls listen() and
// raises its window on activationRequested(); a second copy calls requestActivation() and ends,
// having read no settings and touched nothing else.
// The copy that holds the lock, as it noted itself there; pid 0 when it left no note (yet).
struct RunningCopy {
    qint64 pid = 0;
    QString display;
};

class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role { First, Second };

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    ~SingleInstance() override = default;

    // Takes the lock named after exeFileName (a file name; a directory part is dropped). Second
    // when another live process holds it. When no lock can be had at all (no private place for
    // it), the answer is First and errorString() says why: this copy runs, unguarded. Later calls
    // return the first answer.
    virtual Role acquire(const QString& exeFileName) = 0;

    // First copy: opens the channel; activationRequested() fires from the event loop for each
    // request that arrives. false, with errorString(), when it cannot be opened (the program runs
    // on, unreachable), and always false for a second copy or before acquire().
    virtual bool listen() = 0;

    // Second copy: asks the running copy to come to the front, waiting at most timeoutMs for it
    // to take the request. Blocks the calling thread. false when it could not be delivered in
    // time, and always for a first copy.
    virtual bool requestActivation(int timeoutMs) = 0;

    // Second copy: sends one request line (newline included) and waits at most timeoutMs for
    // the running copy's one reply line, which it returns. Blocks the calling thread. nullopt
    // when it could not be delivered or answered in time, and always for a first copy.
    virtual std::optional<QByteArray> sendRequest(const QByteArray& request, int timeoutMs) = 0;

    // First copy: the lines beginning with prefix that later copies send are answered with what
    // handler returns for them (one line, newline included), from the event loop. Set before
    // listen(); the channel's limits on size and time hold for these lines as for the rest.
    using RequestHandler = std::function<QByteArray(const QByteArray& line)>;
    void setRequestHandler(const QByteArray& prefix, RequestHandler handler)
    {
        m_requestPrefix = prefix;
        m_requestHandler = std::move(handler);
    }
    const QByteArray& requestPrefix() const { return m_requestPrefix; }
    const RequestHandler& requestHandler() const { return m_requestHandler; }

    // Why the last acquire() or listen() fell short; empty when it did not.
    virtual QString errorString() const = 0;

    // Second copy: the running copy, so that the user is told which one it is.
    virtual RunningCopy runningCopy() const = 0;

    // Where this copy shows its window (":1", "wayland-0"); noted by acquire() for later copies.
    void setDisplayName(const QString& display) { m_display = display; }
    QString displayName() const { return m_display; }

signals:
    // A second copy asked to see the running one: restore the window if minimised and raise it.
    void activationRequested();

protected:
    explicit SingleInstance(QObject* parent = nullptr);

private:
    QString m_display;
    QByteArray m_requestPrefix;
    RequestHandler m_requestHandler;
};

// The one line a second copy says: which copy runs, and whether it was brought to the front.
QString secondCopyReport(const RunningCopy& copy, bool raised);

// The per-user lock and local socket of this system.
std::unique_ptr<SingleInstance> createSingleInstance();

} // namespace platform
