/*
 * Converts text to integers and floating-point numbers by scanning it character by character,
 * independent of the user's locale. The integer side accepts a text whole or not at all, with a
 * throwing form built on the non-throwing one. The floating-point side also hands back what a
 * valid prefix gives.
 */
#include "platform/core/SysUtils.h"

#include "platform/core/Exception.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

// On failure out is left untouched. Blanks are skipped only at the front, so "5 " and "- 5" both
// fail.
bool TryStrToInt(const QString& text, qint32& out)
{
    QString t = text;
    int i = 0;
    while (i < t.size() && t[i] == QLatin1Char(' '))
        ++i;
    t = t.mid(i);
    if (t.isEmpty()) return false;
    bool negative = false;
    // The sign comes before the base prefix, so "-$10" is read as -16.
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        t = t.mid(1);
    }
    int base = 10;
    if (t.startsWith(QLatin1Char('$'))) {
        base = 16;
        t = t.mid(1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t = t.mid(2);
    }
    if (t.isEmpty()) return false;
    qint64 v = 0;
    for (const QChar c : t) {
        // ASCII only: QChar::isDigit() would also take Arabic-Indic or full-width digits.
        const char16_t u = c.unicode();
        const int d = (u >= '0' && u <= '9')                 ? u - '0'
                      : (base == 16 && u >= 'a' && u <= 'f') ? u - 'a' + 10
                      : (base == 16 && u >= 'A' && u <= 'F') ? u - 'A' + 10
                                                             : -1;
        if (d < 0 || d >= base) return false;
        v = v * base + d;
        // Checked after each digit, so v is at most 4294967295 before the next multiplication and
        // cannot overflow 64 bits however long the text is.
        if (v > qint64(std::numeric_limits<quint32>::max())) return false;
    }
    if (negative) v = -v;
    // The sign is applied before this test, so "-2147483648" passes and "2147483648" fails.
    // Hexadecimal skips it: "$FFFFFFFF" comes out as -1.
    if (base == 10 &&
        (v > std::numeric_limits<qint32>::max() || v < std::numeric_limits<qint32>::min()))
        return false;
    // Hexadecimal texts may name the full 32 bits, as colour values do.
    out = static_cast<qint32>(static_cast<quint32>(v));
    return true;
}

qint32 StrToInt(const QString& text)
{
    qint32 v = 0;
    if (!TryStrToInt(text, v))
        throw EConvertError(
            QCoreApplication::translate("SysUtils", "'%1' is not a valid integer value")
                .arg(QuotedInMessage(text)));
    return v;
}

QString QuotedInMessage(const QString& text)
{
    constexpr qsizetype kLongest = 80;
    QString out = text;
    // If the 80th character is the first half of a pair, only 79 are kept.
    if (out.size() > kLongest) {
        // Never split a surrogate pair.
        out.truncate(out.at(kLongest - 1).isHighSurrogate() ? kLongest - 1 : kLongest);
        out += QStringLiteral("...");
    }
    // Replacing one character by one keeps the length, and line breaks go too, so the quote stays
    // on one line.
    for (QChar& c : out)
        if (c.category() == QChar::Other_Control) c = QLatin1Char('?');
    return out;
}

bool TextToFloat(const QString& text, double& value)
{
    // QByteArray ends its data with a zero byte, which stops each scan below without a length
    // check.
    const QByteArray bytes = text.toLatin1();
    const char* s = bytes.constData();
    int i = 0;
    while (s[i] == ' ')
        ++i;
    const int start = i;
    if (s[i] == '+' || s[i] == '-') ++i;
    int digits = 0;
    while (s[i] >= '0' && s[i] <= '9') {
        ++i;
        ++digits;
    }
    if (s[i] == '.') {
        ++i;
        while (s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    // The exponent counts only if a digit follows. For "1e+" i stays at the 'e', so value becomes
    // 1 and the result is false.
    if (digits > 0 && (s[i] == 'e' || s[i] == 'E')) {
        int j = i + 1;
        if (s[j] == '+' || s[j] == '-') ++j;
        if (s[j] >= '0' && s[j] <= '9') {
            while (s[j] >= '0' && s[j] <= '9')
                ++j;
            i = j;
        }
    }
    // Digits on either side of the point are enough: "5." and ".5" pass, "." and "-" do not.
    if (digits == 0) {
        value = 0.0;
        return false;
    }
    // In the C locale: the application object takes the user's locale for the process, and
    // plain strtod would then read "101.100" as 101 where the decimal separator is a comma.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
    const double v = ::strtod_l(std::string(s + start, s + i).c_str(), nullptr, cLocale);
    // A number too large for a double, such as "1e999", gives 0 and false instead of infinity.
    value = std::isfinite(v) ? v : 0.0;
    // Non-Latin-1 characters become '?' in toLatin1, so they fail the whole-text test too.
    return i == bytes.size() && std::isfinite(v);
}
