#pragma once

#include "fakes/FakeClock.h"
#include "platform/card/PortBus.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

namespace platform
{

class SimulatedCard;
class FakeClock;

// Keeps every access and sleep in order, for tests. Sleeps do not sleep: they only advance the
// fake clock when one is given. Reads are answered by the attached simulated card (when its port
// is read), else by the scripted status bytes, else 0xFF.
class RecordingBus final : public PortBus
{
public:
    struct Access {
        enum class Kind { Out, In, Sleep };
        Kind kind;
        quint16 port = 0;
        int value = 0; // byte written or read, or milliseconds slept
        bool operator==(const Access&) const = default;
    };

    RecordingBus() = default;
    void attachCard(SimulatedCard* card, quint16 port);
    void attachClock(FakeClock* clock) { m_clock = clock; }
    void scriptStatus(QList<quint8> bytes) { m_script = std::move(bytes); }
    // Called before each access is recorded, so that a test can see what led up to it.
    void setObserver(std::function<void()> observer) { m_observer = std::move(observer); }

    void out(quint16 port, quint8 value) override;
    quint8 in(quint16 port) override;
    void sleep(int ms) override;
    QString describe() const override { return QStringLiteral("recording bus"); }

    const QList<Access>& accesses() const { return m_log; }
    // The accesses as trace lines ("out 0x30C 0xC8", "in 0x30C 0xFF", "sleep 100").
    QStringList lines() const;
    // Only the bytes written, in order.
    QList<int> writes() const;
    void clear() { m_log.clear(); }

private:
    QList<Access> m_log;
    QList<quint8> m_script;
    SimulatedCard* m_card = nullptr;
    quint16 m_cardPort = 0;
    FakeClock* m_clock = nullptr;
    std::function<void()> m_observer;
};

QString traceLine(const RecordingBus::Access& a);

} // namespace platform
