#pragma once

#include "porthelper/protocol/CardProtocol.h"

#include <QString>
#include <QtGlobal>
#include <functional>

namespace platform
{

// The radio card, one whole operation at a time. The driver hands every operation over here
// unbroken; how its steps reach the card is the link's business: over a byte bus in this process
// (BusCardLink) or in the port helper's (HelperCardLink).
class CardLink
{
public:
    // Told when a tuning has latched its word: from there on the driver reports the new
    // frequency, before the status is read.
    using Latched = std::function<void()>;

    CardLink() = default;
    CardLink(const CardLink&) = delete;
    CardLink& operator=(const CardLink&) = delete;
    virtual ~CardLink() = default;

    // Carries out operation at port and returns the status byte it read: 0xFF for an operation
    // that reads none, and wherever the card cannot be reached. A tuning calls latched once: at
    // the latch, or as it returns where the link does not follow the steps as they happen.
    virtual quint8 run(const wdport::CardOperation& operation, quint16 port,
                       const Latched& latched) = 0;

    // One line for the user: what this link drives, e.g. "simulated card at port 0x30C".
    virtual QString describe() const = 0;
};

} // namespace platform
