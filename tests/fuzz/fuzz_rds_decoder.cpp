// A receiver's RDS records, whatever arrives: the decoder never shows more than a name of 8 and a
// text of 64 characters, takes the records in any split the same, and the character table turns
// every byte into one character and back into a byte.
#include "FuzzSupport.h"

#include "rds/RdsCharset.h"
#include "rds/RdsDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);

    rds::Decoder whole;
    whole.add(bytes);
    FUZZ_CHECK(whole.shown().name.size() <= 8);
    FUZZ_CHECK(whole.shown().text.size() <= 64);

    // The same records in pieces of odd sizes, as reads of a driver may cut them.
    rds::Decoder pieces;
    for (qsizetype at = 0, step = 1; at < bytes.size(); at += step, step = step % 7 + 1)
        pieces.add(bytes.mid(at, step));
    FUZZ_CHECK(pieces.shown() == whole.shown());
    FUZZ_CHECK(pieces.pi() == whole.pi());

    whole.reset();
    FUZZ_CHECK(whole.shown().name.isEmpty() && whole.shown().text.isEmpty());

    // Each byte one character; what the table can give back is the byte itself.
    for (const char c : bytes) {
        const QChar ch = rds::charOf(quint8(c));
        const quint8 back = rds::byteOf(ch);
        FUZZ_CHECK(rds::charOf(back) == ch || back == '?');
    }
    const QString text = rds::textOf(bytes);
    FUZZ_CHECK(text.size() <= bytes.size());
    FUZZ_CHECK(rds::bytesOf(text).size() == text.size());
    return 0;
}
