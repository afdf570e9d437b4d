/*
 * Formats ports and bytes as upper-case hex, padded with zeros: port 5 becomes 0x005 and byte 5
 * becomes 0x05.
 */
#include "platform/card/PortBus.h"

namespace platform
{

QString portText(quint16 port)
{
    return QStringLiteral("0x") +
           QString::number(port, 16).toUpper().rightJustified(3, QLatin1Char('0'));
}

QString byteText(quint8 value)
{
    return QStringLiteral("0x") +
           QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

} // namespace platform
