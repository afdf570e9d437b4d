/*
 * Logs port traffic and answers it in place of hardware. out(), in() and sleep() each run the
 * observer first and then append to one log, so the observer sees the log without the access about
 * to happen. lines() and writes() build their lists from that log.
 */
#include "fakes/RecordingBus.h"

#include "platform/card/SimulatedCard.h"
#include "platform/core/Clock.h"

namespace platform
{

void RecordingBus::attachCard(SimulatedCard* card, quint16 port)
{
    m_card = card;
    m_cardPort = port;
}

void RecordingBus::out(quint16 port, quint8 value)
{
    if (m_observer) m_observer();
    m_log.append({Access::Kind::Out, port, value});
    if (m_card && port == m_cardPort) m_card->write(value);
}

quint8 RecordingBus::in(quint16 port)
{
    if (m_observer) m_observer();
    quint8 v = 0xFF;
    // Scripted bytes go first, one per read and on any port, even the card's; the card answers
    // once the script is empty. With one byte 0x01 scripted, the first read gives 0x01 and the
    // next asks the card.
    if (!m_script.isEmpty())
        v = m_script.takeFirst();
    else if (m_card && port == m_cardPort)
        v = m_card->read();
    m_log.append({Access::Kind::In, port, v});
    return v;
}

void RecordingBus::sleep(int ms)
{
    if (m_observer) m_observer();
    // A sleep has no port, so 0 is logged there.
    m_log.append({Access::Kind::Sleep, 0, ms});
    if (m_clock) m_clock->advance(ms);
}

QString traceLine(const RecordingBus::Access& a)
{
    switch (a.kind) {
    case RecordingBus::Access::Kind::Out:
        return QStringLiteral("out %1 %2").arg(portText(a.port), byteText(quint8(a.value)));
    case RecordingBus::Access::Kind::In:
        return QStringLiteral("in %1 %2").arg(portText(a.port), byteText(quint8(a.value)));
    case RecordingBus::Access::Kind::Sleep:
        return QStringLiteral("sleep %1").arg(a.value);
    }
    return QString();
}

QStringList RecordingBus::lines() const
{
    QStringList out;
    for (const Access& a : m_log)
        out << traceLine(a);
    return out;
}

QList<int> RecordingBus::writes() const
{
    QList<int> out;
    for (const Access& a : m_log)
        if (a.kind == Access::Kind::Out) out << a.value;
    return out;
}

} // namespace platform
