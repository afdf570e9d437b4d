#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace rds
{

// RDS groups as a receiver reads them, made from a station's name and text: what the simulated
// card sends, and what tests feed the decoder. Each block is one record {lsb, msb, block}.

// The block numbers of a record's third byte, and its flags.
enum Block : quint8 { BlockA = 0, BlockB = 1, BlockC = 2, BlockD = 3, BlockCPrime = 4 };
constexpr quint8 kBlockCorrected = 0x40;
constexpr quint8 kBlockError = 0x80;

QByteArray record(quint16 word, quint8 block);
// A whole group: block A (the PI), B, C (C' for version B groups) and D.
QByteArray group(quint16 pi, quint16 b, quint16 c, quint16 d, bool versionB = false);

// Group 0A carrying segment (0..3) of the eight-character name, in the table's bytes.
QByteArray nameGroup(quint16 pi, const QByteArray& name8, int segment);
// Group 2A carrying segment (0..15) of the radio text (up to 64 bytes, ended by 0x0D when
// shorter), with the text's A/B flag.
QByteArray textGroup(quint16 pi, const QByteArray& text64, int segment, bool ab);

// One round of a station's groups: its name's four segments, then its text's, the name
// padded with blanks to eight characters and the text ended with 0x0D; no text, no 2A groups.
QByteArray stationRound(quint16 pi, const QString& name, const QString& text, bool ab = false);

// A PI for a station, made up from its frequency (no two stations of a band alike).
quint16 piForFrequency(double mhz);

} // namespace rds
