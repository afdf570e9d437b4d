#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

namespace rds
{

// RDS sends its texts in its own character table (the basic table, G0), which is neither
// Latin-1 nor UTF-8: 0x20..0x7D are ASCII, the rows from 0x80 hold the accented letters of
// Europe's languages and a few signs.

// The character of one byte. Control codes and the table's unused places give a blank.
QChar charOf(quint8 byte);
// The bytes as text, one character each; stops at the first NUL.
QString textOf(const QByteArray& bytes);
// The byte that stands for c in the table, or '?' where the table has no such character.
quint8 byteOf(QChar c);
QByteArray bytesOf(const QString& text);

} // namespace rds
