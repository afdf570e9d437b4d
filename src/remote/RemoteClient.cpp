/*
 * Turns one command into terminal output and an exit status. RunRemoteCommand encodes the command,
 * sends it through the instance with the given timeout and decodes the line that comes back;
 * NoRunningCopy makes the outcome for when there is no copy to ask. Messages for people go to err,
 * and out is filled just for a Status that succeeded.
 */
#include "remote/RemoteClient.h"

#include "platform/session/SingleInstance.h"
#include "remote/RemoteWire.h"

#include <QJsonDocument>

TRemoteOutcome RunRemoteCommand(platform::SingleInstance& instance, const TRemoteCommand& command,
                                bool json, int timeoutMs)
{
    TRemoteOutcome outcome;
    const std::optional<QByteArray> line =
        instance.sendRequest(remote_wire::EncodeRequest(command), timeoutMs);
    const std::optional<remote_wire::TReply> reply =
        line ? remote_wire::DecodeReply(*line) : std::nullopt;
    // Two cases meet here: no line came back, or one came that DecodeReply could not read.
    if (!reply) {
        outcome.exitStatus = 1;
        outcome.err = QStringLiteral("wavedeck: the running copy did not answer (end it, or wait "
                                     "for it to finish starting)\n");
        return outcome;
    }
    switch (reply->kind) {
    case remote_wire::TReply::Kind::Ok:
        // The other verbs succeed without printing, and json makes no difference to them.
        if (command.verb == TRemoteVerb::Status)
            outcome.out =
                json
                    ? QString::fromUtf8(
                          QJsonDocument(StatusJson(reply->status)).toJson(QJsonDocument::Compact)) +
                          QLatin1Char('\n')
                    : StatusLine(reply->status) + QLatin1Char('\n');
        break;
    case remote_wire::TReply::Kind::Invalid:
        outcome.exitStatus = 2;
        outcome.err = QStringLiteral("wavedeck: %1\n").arg(reply->error);
        break;
    case remote_wire::TReply::Kind::Failed:
        outcome.exitStatus = 1;
        outcome.err = QStringLiteral("wavedeck: %1\n").arg(reply->error);
        break;
    }
    return outcome;
}

TRemoteOutcome NoRunningCopy(const QString& why)
{
    // Status 3 differs from the 1 of a failed command, so a script can tell the two apart.
    return {3, QString(),
            why.isEmpty()
                ? QStringLiteral("wavedeck: WAVEDECK is not running\n")
                : QStringLiteral("wavedeck: no running WAVEDECK can be reached: %1\n").arg(why)};
}
