// What a later copy (or anything else of this user's) writes to the running copy's channel, and
// what comes back to a later copy: a request either is refused or is a command whose value
// keeps the command line's rules, and reads back the same once written again; a reply line
// either is refused or holds a status within its ranges.
#include "FuzzSupport.h"

#include "remote/RemoteWire.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray line = fuzz::bytes(data, size);
    const TRemoteParsed parsed = remote_wire::DecodeRequest(line);
    FUZZ_CHECK(parsed.command.has_value() == parsed.error.isEmpty());
    if (parsed.command) {
        const TRemoteCommand& c = *parsed.command;
        const TRemoteOption& row = RemoteOptionFor(c.verb);
        switch (row.value) {
        case TRemoteValue::Frequency:
            FUZZ_CHECK(std::isfinite(c.mhz) && c.mhz >= 88.0 && c.mhz <= 108.0);
            break;
        case TRemoteValue::Preset:
            FUZZ_CHECK(c.preset >= 1 && c.preset <= 16);
            break;
        case TRemoteValue::Path:
            FUZZ_CHECK(c.path.startsWith(QLatin1Char('/')));
            break;
        case TRemoteValue::None:
        case TRemoteValue::Direction:
            break;
        }
        const QByteArray again = remote_wire::EncodeRequest(c);
        FUZZ_CHECK(again.size() <= remote_wire::kMaxLine && again.count('\n') == 1);
        const TRemoteParsed back = remote_wire::DecodeRequest(again);
        FUZZ_CHECK(back.command && back.command->verb == c.verb);
        FUZZ_CHECK(RemoteValueText(row, *back.command) == RemoteValueText(row, c));
    }

    const std::optional<remote_wire::TReply> reply = remote_wire::DecodeReply(line);
    if (reply && reply->kind == remote_wire::TReply::Kind::Ok) {
        FUZZ_CHECK(reply->status.preset >= 0 && reply->status.preset <= 16);
        FUZZ_CHECK(reply->status.alarmTime.isValid());
        FUZZ_CHECK(reply->status.station.size() <= 256);
        (void)StatusLine(reply->status);
    }
    return 0;
}
