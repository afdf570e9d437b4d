#pragma once

#include "remote/RemoteTarget.h"

#include <QList>

// A radio for remote tests: keeps every command it is given and answers with the status the
// test set, stepping its volume count as the main window's does.
class TRemoteTargetScript final : public TRemoteTarget
{
    Q_OBJECT
public:
    explicit TRemoteTargetScript(QObject* parent = nullptr) : TRemoteTarget(parent)
    {
        status.volumeStep = kRemoteVolumeSteps / 2;
    }

    remote_wire::TReply Execute(const TRemoteCommand& command) override
    {
        commands.append(command);
        if (command.verb == TRemoteVerb::VolumeUp)
            status.volumeStep = qMin(status.volumeStep + 1, kRemoteVolumeSteps);
        if (command.verb == TRemoteVerb::VolumeDown)
            status.volumeStep = qMax(status.volumeStep - 1, 0);
        remote_wire::TReply reply;
        if (!failure.isEmpty()) {
            reply.kind = remote_wire::TReply::Kind::Failed;
            reply.error = failure;
        }
        reply.status = status;
        return reply;
    }
    TRemoteStatus Status() const override { return status; }

    // The verbs given so far, in order.
    QList<TRemoteVerb> verbs() const
    {
        QList<TRemoteVerb> out;
        for (const TRemoteCommand& c : commands)
            out.append(c.verb);
        return out;
    }

    TRemoteStatus status;
    QString failure; // non-empty: every command fails with it
    QList<TRemoteCommand> commands;
};
