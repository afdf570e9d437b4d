#pragma once

#include "rds/RdsSource.h"

#include <condition_variable>
#include <deque>
#include <mutex>

// RDS records on the test's word: each push() is what one read() returns, in order; a read
// waits until there is one, or until the test ends the source (gone()) or the reader stops it.
class RdsSourceScript final : public rds::RdsSource
{
public:
    bool read(QByteArray& out) override;
    void stop() override;

    void push(const QByteArray& records);
    // The device went away: the reader's next read fails.
    void gone();
    bool stopped() const;
    // Waits until every read pushed has been taken (never for longer than a second).
    bool drained() const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::deque<QByteArray> m_reads;
    bool m_gone = false;
    bool m_stopped = false;
};
