/*
 * Converts a Delphi-style edit mask into the string QLineEdit::setInputMask takes. ToInputMask
 * splits off the blank character, then walks the mask once: translated swaps position codes and
 * appendLiteral escapes plain text.
 */
#include "alarm/EditMask.h"

#include <QStringList>

namespace
{

// Characters with a meaning of their own in an inputMask; literals among them need a backslash.
const QString kInputMaskSpecials = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}");

// A null QChar means that c is no position code, so the caller treats it as a literal. The digit
// codes swap because Qt's 9 is the required digit and its 0 the optional one.
QChar translated(QChar c)
{
    switch (c.unicode()) {
    case '0':
        return QLatin1Char('9');
    case '9':
        return QLatin1Char('0');
    case 'L':
        return QLatin1Char('A');
    case 'l':
        return QLatin1Char('a');
    case 'A':
        return QLatin1Char('N');
    case 'a':
        return QLatin1Char('n');
    case 'C':
        return QLatin1Char('X');
    case 'c':
        return QLatin1Char('x');
    case '#':
        return QLatin1Char('#');
    default:
        return QChar();
    }
}

void appendLiteral(QString& out, QChar c)
{
    if (kInputMaskSpecials.contains(c)) out += QLatin1Char('\\');
    out += c;
}

} // namespace

// "!90:00> LL;1;_" becomes "09:99> AA;_": the "!" is dropped, the digits swap, and ":" and the
// blank pass as literals. A missing or empty third field keeps "_".
QString ToInputMask(const QString& editMask)
{
    const QStringList fields = editMask.split(QLatin1Char(';'));
    const QString& mask = fields.first();
    QChar blank = QLatin1Char('_');
    if (fields.size() > 2 && !fields.at(2).isEmpty()) blank = fields.at(2).at(0);

    QString out;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('\\')) {
            // The escaped character is consumed here, so it is not translated; a backslash ending
            // the mask adds nothing.
            if (i + 1 < mask.size()) appendLiteral(out, mask.at(++i));
        } else if (c == QLatin1Char('<') && i + 1 < mask.size() &&
                   mask.at(i + 1) == QLatin1Char('>')) {
            out += QLatin1Char('!');
            ++i;
        } else if (c == QLatin1Char('>') || c == QLatin1Char('<')) {
            out += c;
        } else if (c == QLatin1Char('!')) {
            // Leading blanks for empty optional positions: the blank character shows them.
        } else if (c == QLatin1Char('_')) {
            out += QLatin1Char(' ');
        } else if (const QChar t = translated(c); !t.isNull()) {
            out += t;
        } else {
            appendLiteral(out, c);
        }
    }
    return out + QLatin1Char(';') + blank;
}
