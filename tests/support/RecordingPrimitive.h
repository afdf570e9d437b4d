#pragma once

#include "platform/card/PortBus.h"
#include "platform/card/PortPrimitive.h"

#include <QStringList>

// Records every request a bus makes of the processor ("ioperm 0x30C 2", "outb 0x30C 0xC8",
// "inb 0x30C"); ioperm answers iopermResult, inb answers status.
class RecordingPrimitive final : public platform::PortPrimitive
{
public:
    int iopermResult = 0;
    quint8 status = 0xFF;
    QStringList calls;

    int ioperm(quint16 first, int num, bool) override
    {
        calls << QStringLiteral("ioperm %1 %2").arg(platform::portText(first)).arg(num);
        return iopermResult;
    }
    void outb(quint16 port, quint8 value) override
    {
        calls << QStringLiteral("outb %1 %2")
                     .arg(platform::portText(port), platform::byteText(value));
    }
    quint8 inb(quint16 port) override
    {
        calls << QStringLiteral("inb %1").arg(platform::portText(port));
        return status;
    }
};
