/*
 * Turns commands and replies into single text lines and back, for the channel between two copies
 * of the program. A request is the prefix, a command word and at most one percent-encoded value; a
 * reply is "ok" with the status as JSON, or "invalid" or "error" with a message. Each line ends
 * with a newline and the decoders insist on it, so a line cut short is refused.
 */
#include "remote/RemoteWire.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace remote_wire
{

namespace
{

// A message on one line, whatever it was given.
QByteArray oneLine(const QString& text)
{
    // Cut before encoding: 1024 UTF-16 units make at most 3072 bytes. Line breaks become blanks
    // because a newline ends the reply.
    QByteArray out = text.left(1024).toUtf8();
    out.replace('\n', ' ').replace('\r', ' ');
    return out;
}

TRemoteParsed bad(const QString& why)
{
    return {std::nullopt, why};
}

} // namespace

QByteArray RequestPrefix()
{
    return QByteArrayLiteral("WAVEDECK command ");
}

QByteArray EncodeRequest(const TRemoteCommand& command)
{
    // The row decides both the word sent and whether a value follows, as it does in DecodeRequest.
    const TRemoteOption& row = RemoteOptionFor(command.verb);
    QByteArray line = RequestPrefix() + row.wire;
    const QString value = RemoteValueText(row, command);
    // Percent-encoded: a value is one word on the line, whatever a file name holds.
    if (row.value != TRemoteValue::None) line += ' ' + QUrl::toPercentEncoding(value);
    return line + '\n';
}

TRemoteParsed DecodeRequest(const QByteArray& line)
{
    if (line.size() > kMaxLine) return bad(QStringLiteral("the request is too long"));
    if (!line.startsWith(RequestPrefix()) || !line.endsWith('\n'))
        return bad(QStringLiteral("not a request"));
    // Drops the prefix and the final newline: "WAVEDECK command tune 95.800" leaves "tune 95.800".
    const QByteArray body =
        line.mid(RequestPrefix().size(), line.size() - 1 - RequestPrefix().size());
    // The closing newline is gone by now, so one found here would mean a second line.
    if (body.contains('\n') || body.contains('\r') || body.contains('\0'))
        return bad(QStringLiteral("not a request"));
    const QList<QByteArray> words = body.split(' ');
    // An encoded value holds no blank, so a proper request has one word or two. An empty body
    // still gives one empty word, so first() below has something to return, and it is refused as
    // unknown.
    if (words.size() > 2) return bad(QStringLiteral("too many words in the request"));
    const TRemoteOption* row = RemoteOptionByWire(QString::fromLatin1(words.first()));
    if (!row) return bad(QStringLiteral("unknown command"));
    // Fails both for a value given to a command that takes none and for a value left out.
    if ((row->value == TRemoteValue::None) != (words.size() == 1))
        return bad(QStringLiteral("%1: wrong number of values").arg(QLatin1String(row->option)));
    const QString value = words.size() == 2
                              ? QString::fromUtf8(QByteArray::fromPercentEncoding(words.at(1)))
                              : QString();
    // A path must arrive absolute: the running copy has a working folder of its own.
    if (row->value == TRemoteValue::Path && !value.startsWith(QLatin1Char('/')))
        return bad(
            QStringLiteral("%1: the file name is not absolute").arg(QLatin1String(row->option)));
    // The value's own checks run here, on the decoded text, so a line break sent as %0A in a file
    // name is caught though the raw test above passed it. The folder "/" has no effect on a path,
    // which is absolute by now.
    return ParseRemoteValue(*row, value, QStringLiteral("/"));
}

QByteArray EncodeReply(const TReply& reply)
{
    switch (reply.kind) {
    case TReply::Kind::Ok:
        return "ok " + QJsonDocument(StatusJson(reply.status)).toJson(QJsonDocument::Compact) +
               '\n';
    case TReply::Kind::Invalid:
        return "invalid " + oneLine(reply.error) + '\n';
    case TReply::Kind::Failed:
        return "error " + oneLine(reply.error) + '\n';
    }
    // Reached just for a kind outside the enum; DecodeReply reads it as Failed with an empty
    // message.
    return "error\n";
}

std::optional<TReply> DecodeReply(const QByteArray& line)
{
    if (!line.endsWith('\n') || line.size() > kMaxLine) return std::nullopt;
    const QByteArray body = line.chopped(1);
    // Just the first blank divides, so the message or the JSON may hold more of them.
    const qsizetype blank = body.indexOf(' ');
    const QByteArray word = blank < 0 ? body : body.left(blank);
    const QByteArray rest = blank < 0 ? QByteArray() : body.mid(blank + 1);
    TReply reply;
    if (word == "ok") {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(rest, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
        const std::optional<TRemoteStatus> status = StatusFromJson(doc.object());
        if (!status) return std::nullopt;
        reply.status = *status;
        // kind is not set on this path, so the default in TReply decides it.
        return reply;
    }
    if (word == "invalid" || word == "error") {
        reply.kind = word == "invalid" ? TReply::Kind::Invalid : TReply::Kind::Failed;
        reply.error = QString::fromUtf8(rest);
        return reply;
    }
    // An unknown word counts as no reply, which RunRemoteCommand reports as a copy that did not
    // answer.
    return std::nullopt;
}

} // namespace remote_wire
