#include "fakes/FakeClock.h"

namespace platform
{

FakeClock::FakeClock(const QDateTime& start) : m_now(start) {}

void FakeClock::advance(qint64 ms)
{
    m_now = m_now.addMSecs(ms);
    m_ticks += quint64(ms);
}

} // namespace platform
