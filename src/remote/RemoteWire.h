#pragma once

#include "remote/RemoteCommand.h"
#include "remote/RemoteStatus.h"

#include <QByteArray>
#include <optional>

// The lines a later copy and the running one exchange over the single-instance channel: one
// request line ("WAVEDECK command tune 95.800\n"), one reply line. The running copy checks a
// request whole, with the command line's own rules, before anything of it is carried out.
namespace remote_wire
{

// The request lines all begin so; the channel hands every such line to the radio.
QByteArray RequestPrefix();
// No request or reply is longer, newline included.
constexpr qsizetype kMaxLine = 16384;

QByteArray EncodeRequest(const TRemoteCommand& command);
// A request as it came in, newline included; error says what is wrong with it.
TRemoteParsed DecodeRequest(const QByteArray& line);

// What became of a request.
struct TReply {
    enum class Kind { Ok, Invalid, Failed };
    Kind kind = Kind::Ok;
    QString error;        // Invalid, Failed
    TRemoteStatus status; // Ok: the radio after the command
};
QByteArray EncodeReply(const TReply& reply);
// nullopt for a line that is no reply.
std::optional<TReply> DecodeReply(const QByteArray& line);

} // namespace remote_wire
