#pragma once

#include "platform/session/SingleInstance.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <optional>

class QSocketNotifier;

namespace platform
{

class SingleInstancePeer;

// The guard on a Unix desktop. Both parts live in a directory only this user can reach:
// $XDG_RUNTIME_DIR/wavedeck, or /tmp/wavedeck-<uid> without a usable XDG_RUNTIME_DIR. The
// directory is made with mode 0700; one that is not a directory of this user's with no group or
// other permissions is refused, said, and replaced by $XDG_CACHE_HOME/wavedeck/runtime (or
// ~/.cache/wavedeck/runtime), checked alike; only when that fails too does the copy run
// unguarded.
//
// The lock is a flock() on "<exe>.lock", held through an open descriptor until the process ends;
// the kernel lets go of it when the process dies however it dies, so a killed copy never stops
// the next start. The holder writes its pid and display into it ("1234\n:1\n"), which a second
// copy reads to name it. The channel is a local socket "<exe>.socket", mode 0600. The running copy
// serves it from the event loop: each connection may send one request line (the activation, or
// one for the request handler, at most kMaxRequest bytes) and nothing else, within a time-out;
// at most kMaxPeers connections are kept, the oldest dropped for a new one.
class SingleInstanceLocal final : public SingleInstance
{
    Q_OBJECT

public:
    static constexpr int kDefaultPeerTimeoutMs = 2000;
    static constexpr int kMaxPeers = 16;
    static constexpr qsizetype kMaxRequest = 16384;

    explicit SingleInstanceLocal(int peerTimeoutMs = kDefaultPeerTimeoutMs,
                                 QObject* parent = nullptr);
    // Closes the channel (removing its socket file) before the lock goes.
    ~SingleInstanceLocal() override;

    Role acquire(const QString& exeFileName) override;
    bool listen() override;
    bool requestActivation(int timeoutMs) override;
    std::optional<QByteArray> sendRequest(const QByteArray& request, int timeoutMs) override;
    QString errorString() const override { return m_error; }
    RunningCopy runningCopy() const override { return m_running; }

    // Where the lock and the socket are, once acquire() has found the directory.
    QString directory() const { return m_directory; }
    QString lockPath() const { return m_lockPath; }
    QString socketPath() const { return m_socketPath; }

    // The directory for a given XDG_RUNTIME_DIR value (unset, empty or relative ones fall back to
    // /tmp) and user id.
    static QString runtimeDirectory(const QString& xdgRuntimeDir, uint uid);
    // The same for this process.
    static QString runtimeDirectory();
    // Where the guard goes when the runtime directory is refused: a place of the user's own,
    // from XDG_CACHE_HOME (absolute) or the home folder; empty when neither is usable.
    static QString fallbackDirectory(const QString& xdgCacheHome, const QString& home);

    // What a second copy sends, and what the running copy answers once it has taken it.
    static QByteArray requestMessage();
    static QByteArray replyMessage();

private:
    void onNewConnection();
    void closeChannel();

    int m_peerTimeoutMs;
    std::optional<Role> m_role;
    int m_lockFd = -1;
    QString m_directory;
    QString m_lockPath;
    QString m_socketPath;
    QString m_error;
    RunningCopy m_running;
    int m_listenFd = -1;
    QSocketNotifier* m_listener = nullptr; // child
    QList<QPointer<SingleInstancePeer>> m_peers;
};

} // namespace platform
