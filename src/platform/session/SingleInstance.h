#pragma once

#include <QObject>
#include <QString>
#include <memory>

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
};

// The one line a second copy says: which copy runs, and whether it was brought to the front.
QString secondCopyReport(const RunningCopy& copy, bool raised);

// The per-user lock and local socket of this system.
std::unique_ptr<SingleInstance> createSingleInstance();

} // namespace platform
