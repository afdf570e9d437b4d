/*
 * Decodes a request line and carries it out through Execute, or answers Invalid without calling
 * Execute when decoding fails; either way an encoded reply line comes back.
 */
#include "remote/RemoteTarget.h"

TRemoteTarget::TRemoteTarget(QObject* parent) : QObject(parent) {}

QByteArray TRemoteTarget::Answer(const QByteArray& request)
{
    const TRemoteParsed parsed = remote_wire::DecodeRequest(request);
    if (!parsed.command) {
        remote_wire::TReply reply;
        reply.kind = remote_wire::TReply::Kind::Invalid;
        reply.error = parsed.error;
        return remote_wire::EncodeReply(reply);
    }
    return remote_wire::EncodeReply(Execute(*parsed.command));
}
