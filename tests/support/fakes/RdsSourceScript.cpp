/*
 * A queue of byte blocks under one mutex and one condition variable: the test fills or ends it,
 * the reader blocks on it, and each change wakes both sides.
 */
#include "RdsSourceScript.h"

#include <chrono>

bool RdsSourceScript::read(QByteArray& out)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_gone || m_stopped || !m_reads.empty(); });
    // Ending wins over data: blocks still queued are not handed out once either flag is set.
    if (m_gone || m_stopped) return false;
    out += m_reads.front();
    m_reads.pop_front();
    // Wakes drained(), which waits on the same condition for the queue to empty.
    m_changed.notify_all();
    return true;
}

void RdsSourceScript::stop()
{
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_changed.notify_all();
}

void RdsSourceScript::push(const QByteArray& records)
{
    std::lock_guard lock(m_mutex);
    m_reads.push_back(records);
    m_changed.notify_all();
}

void RdsSourceScript::gone()
{
    std::lock_guard lock(m_mutex);
    m_gone = true;
    m_changed.notify_all();
}

bool RdsSourceScript::stopped() const
{
    std::lock_guard lock(m_mutex);
    return m_stopped;
}

bool RdsSourceScript::drained() const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(1), [this] { return m_reads.empty(); });
}
