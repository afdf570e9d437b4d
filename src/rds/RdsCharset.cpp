/*
 * Converts between text and the RDS character table, one byte to one UTF-16 unit each way. The low
 * range maps by value, the high one through kHigh, indexed by byte minus 0x80 and searched in
 * order on the way back. A round trip can lose data: bytes without a character become blanks,
 * characters without a byte become '?'.
 */
#include "rds/RdsCharset.h"

#include <array>

namespace rds
{

namespace
{

// 0x80..0xFF of the basic table, row by row; 0xFF is unused.
constexpr std::array<char16_t, 128> kHigh = {
    // 0x80
    u'á',
    u'à',
    u'é',
    u'è',
    u'í',
    u'ì',
    u'ó',
    u'ò',
    u'ú',
    u'ù',
    u'Ñ',
    u'Ç',
    u'Ş',
    u'ß',
    u'¡',
    u'Ĳ',
    // 0x90
    u'â',
    u'ä',
    u'ê',
    u'ë',
    u'î',
    u'ï',
    u'ô',
    u'ö',
    u'û',
    u'ü',
    u'ñ',
    u'ç',
    u'ş',
    u'ğ',
    u'ı',
    u'ĳ',
    // 0xA0
    u'ª',
    u'α',
    u'©',
    u'‰',
    u'Ğ',
    u'ě',
    u'ň',
    u'ő',
    u'π',
    u'€',
    u'£',
    u'$',
    u'←',
    u'↑',
    u'→',
    u'↓',
    // 0xB0
    u'º',
    u'¹',
    u'²',
    u'³',
    u'±',
    u'İ',
    u'ń',
    u'ű',
    u'µ',
    u'¿',
    u'÷',
    u'°',
    u'¼',
    u'½',
    u'¾',
    u'§',
    // 0xC0
    u'Á',
    u'À',
    u'É',
    u'È',
    u'Í',
    u'Ì',
    u'Ó',
    u'Ò',
    u'Ú',
    u'Ù',
    u'Ř',
    u'Č',
    u'Š',
    u'Ž',
    u'Ð',
    u'Ŀ',
    // 0xD0
    u'Â',
    u'Ä',
    u'Ê',
    u'Ë',
    u'Î',
    u'Ï',
    u'Ô',
    u'Ö',
    u'Û',
    u'Ü',
    u'ř',
    u'č',
    u'š',
    u'ž',
    u'đ',
    u'ŀ',
    // 0xE0
    u'Ã',
    u'Å',
    u'Æ',
    u'Œ',
    u'ŷ',
    u'Ý',
    u'Õ',
    u'Ø',
    u'Þ',
    u'Ŋ',
    u'Ŕ',
    u'Ć',
    u'Ś',
    u'Ź',
    u'Ŧ',
    u'ð',
    // 0xF0
    u'ã',
    u'å',
    u'æ',
    u'œ',
    u'ŵ',
    u'ý',
    u'õ',
    u'ø',
    u'þ',
    u'ŋ',
    u'ŕ',
    u'ć',
    u'ś',
    u'ź',
    u'ŧ',
    u' ',
};

} // namespace

QChar charOf(quint8 byte)
{
    if (byte >= 0x80) return QChar(kHigh[byte - 0x80]);
    // 0x7E and 0x7F are no printable ASCII in the table; the rest of the row is.
    if (byte < 0x20 || byte > 0x7D) return QLatin1Char(' ');
    return QLatin1Char(char(byte));
}

QString textOf(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        // Checked before charOf, which would turn the NUL into a blank and let the bytes after it
        // through.
        if (b == '\0') break;
        out += charOf(quint8(b));
    }
    return out;
}

quint8 byteOf(QChar c)
{
    const char16_t u = c.unicode();
    // ASCII goes first, so '$', which kHigh also holds at 0xAB, is written as 0x24.
    if (u >= 0x20 && u <= 0x7D) return quint8(u);
    // Stops short of the last entry, the filler for 0xFF; 'é' is found at index 2 and gives 0x82.
    for (size_t i = 0; i + 1 < kHigh.size(); ++i)
        if (kHigh[i] == u) return quint8(0x80 + i);
    return '?';
}

QByteArray bytesOf(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    // A character outside the BMP is two QChars here and so becomes two '?'.
    for (QChar c : text)
        out += char(byteOf(c));
    return out;
}

} // namespace rds
