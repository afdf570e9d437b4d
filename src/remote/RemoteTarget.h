#pragma once

#include "remote/RemoteWire.h"

#include <QObject>

// The radio as remotes drive it: a command carried out by the panel's own handlers, and the
// state it leaves. The main window is one; tests script another.
class TRemoteTarget : public QObject
{
    Q_OBJECT
public:
    TRemoteTarget(const TRemoteTarget&) = delete;
    TRemoteTarget& operator=(const TRemoteTarget&) = delete;
    ~TRemoteTarget() override = default;

    // Carries out a checked command. Never raises: a handler's failure is the reply's error.
    virtual remote_wire::TReply Execute(const TRemoteCommand& command) = 0;
    virtual TRemoteStatus Status() const = 0;

    // A request line as the channel delivers it: checked whole, then carried out.
    QByteArray Answer(const QByteArray& request);

signals:
    // Something a remote shows may have changed: the display was refreshed, or a step sent.
    void StatusChanged();

protected:
    explicit TRemoteTarget(QObject* parent = nullptr);
};
