/*
 * Builds RDS groups as bytes from a station's name and radio text. stationRound cuts and pads the
 * two strings, then asks nameGroup and textGroup for one group a segment. These pack two or four
 * characters into 16-bit words, and group turns its four words into twelve bytes through record.
 */
#include "rds/RdsGroups.h"

#include "rds/RdsCharset.h"

#include <cmath>

namespace rds
{

namespace
{

// The name padded or cut to eight bytes.
QByteArray name8(const QString& name)
{
    QByteArray b = bytesOf(name.left(8));
    return b + QByteArray(8 - b.size(), ' ');
}

QByteArray text64(const QString& text)
{
    QByteArray b = bytesOf(text.left(64));
    // A full text gets no end mark: its 64 bytes already fill the sixteen segments of four.
    if (b.size() < 64) b += '\r';
    return b;
}

constexpr quint16 kNoAf = 0xE0CD; // "no alternative frequencies", then a filler code

} // namespace

QByteArray record(quint16 word, quint8 block)
{
    QByteArray r(3, '\0');
    // Low byte first: 0xE0CD goes out as CD, E0, then the block number.
    r[0] = char(word & 0xFF);
    r[1] = char(word >> 8);
    r[2] = char(block);
    return r;
}

QByteArray group(quint16 pi, quint16 b, quint16 c, quint16 d, bool versionB)
{
    return record(pi, BlockA) + record(b, BlockB) + record(c, versionB ? BlockCPrime : BlockC) +
           record(d, BlockD);
}

QByteArray nameGroup(quint16 pi, const QByteArray& name, int segment)
{
    // Group type 0, version A; music; segment address in the lowest two bits.
    const quint16 b = quint16((0 << 12) | (1 << 3) | (segment & 3));
    const int i = 2 * (segment & 3);
    auto at = [&](int k) { return quint8(k < name.size() ? name[k] : ' '); };
    // The earlier character takes the high byte: segment 1 of "WAVEDECK" starts at index 2 and
    // gives 'V', 'E', or 0x5645.
    const quint16 d = quint16((at(i) << 8) | at(i + 1));
    return group(pi, b, kNoAf, d);
}

QByteArray textGroup(quint16 pi, const QByteArray& text, int segment, bool ab)
{
    // Segment 3 with the flag set gives 0x2013.
    const quint16 b = quint16((2 << 12) | (ab ? 0x10 : 0) | (segment & 0x0F));
    const int i = 4 * (segment & 0x0F);
    auto at = [&](int k) { return quint8(k < text.size() ? text[k] : ' '); };
    const quint16 c = quint16((at(i) << 8) | at(i + 1));
    const quint16 d = quint16((at(i + 2) << 8) | at(i + 3));
    return group(pi, b, c, d);
}

QByteArray stationRound(quint16 pi, const QString& name, const QString& text, bool ab)
{
    QByteArray out;
    const QByteArray n = name8(name);
    for (int s = 0; s < 4; ++s)
        out += nameGroup(pi, n, s);
    if (text.isEmpty()) return out;
    const QByteArray t = text64(text);
    // Rounded up: nine characters and the end mark are ten bytes, so three groups, the last filled
    // out with two blanks.
    const int segments = int((t.size() + 3) / 4);
    for (int s = 0; s < segments; ++s)
        out += textGroup(pi, t, s, ab);
    return out;
}

// 95.8 MHz is channel 958, or 0x3BE, and gives 0xD3BE. Rounding keeps a product just under a whole
// number from falling to the channel below.
quint16 piForFrequency(double mhz)
{
    // Country code 0xD, a local programme numbered by its 100 kHz channel.
    return quint16(0xD000 | (std::lround(mhz * 10.0) & 0x0FFF));
}

} // namespace rds
