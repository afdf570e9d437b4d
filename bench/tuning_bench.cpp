// Tuning time: TTuner::SetFrequency on the simulated card with sleeps that really sleep, held
// against the sleeps the protocol asks for. Prints one JSON object.
#include "platform/card/BusCardLink.h"
#include "platform/card/SimulatedBus.h"
#include "platform/core/Clock.h"
#include "tuner/Tuner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <iostream>

namespace
{

// Passes everything to the real bus and adds up the sleeps asked of it.
class SleepTally final : public platform::PortBus
{
public:
    explicit SleepTally(platform::PortBus& inner) : m_inner(inner) {}

    void out(quint16 port, quint8 value) override { m_inner.out(port, value); }
    quint8 in(quint16 port) override { return m_inner.in(port); }
    void sleep(int ms) override
    {
        m_asked += ms;
        m_inner.sleep(ms);
    }
    QString describe() const override { return m_inner.describe(); }

    qint64 asked() const { return m_asked; }

private:
    platform::PortBus& m_inner;
    qint64 m_asked = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--qt-version"))) {
        std::cout << qVersion() << std::endl;
        return 0;
    }
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const int tunings = quick ? 1 : 20;

    platform::SimulatedBus card({88.3, 95.8, 101.1, 104.2}, platform::kCardPort30C,
                                platform::systemClock());
    SleepTally bus(card);
    platform::BusCardLink link(bus);
    TTuner tuner(link);
    tuner.SetOn(false);

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < tunings; ++i)
        tuner.SetFrequency(88.0 + 0.5 * i);
    const qint64 elapsedNs = timer.nsecsElapsed();

    // The card must have latched the last word, or the time measured means nothing.
    const double last = 88.0 + 0.5 * (tunings - 1);
    const bool tuned = card.card().latchedWord() == FrequencyWord(last);
    QJsonObject out{{"measure", "tuning"},
                    {"tunings", tunings},
                    {"elapsed_ms", double(elapsedNs) / 1e6},
                    {"sleeps_ms", double(bus.asked())},
                    {"card_tuned", tuned},
                    {"qt", QString::fromLatin1(qVersion())}};
    std::cout << QJsonDocument(out).toJson(QJsonDocument::Compact).toStdString() << std::endl;
    return tuned && bus.asked() == 400LL * tunings ? 0 : 1;
}
