#pragma once

#include <QString>
#include <QtGlobal>

// The run-time library's text conversions that the program relies on.

// Decimal (optionally signed, leading blanks allowed) or hexadecimal with "$" or "0x". Raises
// EConvertError "'%s' is not a valid integer value" otherwise.
qint32 StrToInt(const QString& text);

// Like StrToInt, but reports failure instead of raising.
bool TryStrToInt(const QString& text, qint32& out);

// text as a conversion message quotes it: unchanged when short, otherwise cut to its first 80
// characters followed by "...", with control characters shown as "?". A hand-edited setting of a
// megabyte would otherwise make an error box that takes seconds to lay out and fills the screen.
QString QuotedInMessage(const QString& text);

// A decimal number with "." as separator, leading blanks allowed. Returns false when the whole
// text is not such a number; value is then the number formed by the longest valid prefix (0 if
// none), which is what a conversion without a result check yields.
bool TextToFloat(const QString& text, double& value);
