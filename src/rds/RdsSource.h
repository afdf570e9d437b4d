#pragma once

#include <QByteArray>

namespace rds
{

// Where a receiver's RDS records come from: a radio's device node, or the simulated card.
// read() blocks and is called from one thread; stop() may come from any other.
class RdsSource
{
public:
    RdsSource() = default;
    RdsSource(const RdsSource&) = delete;
    RdsSource& operator=(const RdsSource&) = delete;
    virtual ~RdsSource();

    // Waits for records and appends them to out (3 bytes each; it may append none). False once
    // the source is gone or stopped: then it is not read again.
    virtual bool read(QByteArray& out) = 0;
    // Ends a read() under way and every later one.
    virtual void stop() = 0;
};

} // namespace rds
