// A radio's RDS read on a thread of its own: what reaches the GUI thread, what a tuning
// forgets, and the simulated card's names through the card's driver.
#include "fakes/FakeClock.h"
#include "fakes/RdsSourceScript.h"
#include "platform/card/BusCardLink.h"
#include "platform/card/SimulatedBus.h"
#include "platform/card/SimulatedRds.h"
#include "rds/RdsGroups.h"
#include "tuner/RdsReceiver.h"
#include "tuner/Tuner.h"

#include <QSignalSpy>
#include <QTest>
#include <thread>

namespace
{

constexpr quint16 kPiA = 0xD111;
constexpr quint16 kPiB = 0xD222;

QByteArray twoRounds(quint16 pi, const QString& name, const QString& text = {})
{
    return rds::stationRound(pi, name, text) + rds::stationRound(pi, name, text);
}

} // namespace

class TestRdsReceiver : public QObject
{
    Q_OBJECT
private slots:
    void nameAndTextReachTheGuiThread()
    {
        auto source = std::make_shared<RdsSourceScript>();
        TRdsReceiver receiver(source);
        QSignalSpy changed(&receiver, &TRdsReceiver::Changed);
        const Qt::HANDLE gui = QThread::currentThreadId();
        Qt::HANDLE heardOn = nullptr;
        connect(&receiver, &TRdsReceiver::Changed, this,
                [&] { heardOn = QThread::currentThreadId(); });
        source->push(twoRounds(kPiA, QStringLiteral("ALPHA"), QStringLiteral("alpha text")));
        QTRY_COMPARE(receiver.shown(), (rds::StationText{"ALPHA", "alpha text"}));
        QCOMPARE(heardOn, gui);
        QCOMPARE(changed.last(), (QList<QVariant>{"ALPHA", "alpha text"}));
    }

    void aTuningForgetsAtOnceAndNeverShowsTheOldStationAgain()
    {
        auto source = std::make_shared<RdsSourceScript>();
        TRdsReceiver receiver(source);
        source->push(twoRounds(kPiA, QStringLiteral("ALPHA")));
        QTRY_COMPARE(receiver.shown().name, QStringLiteral("ALPHA"));
        QSignalSpy changed(&receiver, &TRdsReceiver::Changed);
        receiver.Retuned();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first(), (QList<QVariant>{QString(), QString()}));
        // Half of the old station's groups still arrive after the tuning, then the new one's.
        source->push(rds::stationRound(kPiA, QStringLiteral("ALPHA"), QString()));
        source->push(twoRounds(kPiB, QStringLiteral("BETA")));
        QTRY_COMPARE(receiver.shown().name, QStringLiteral("BETA"));
        for (const QList<QVariant>& args : changed)
            QVERIFY(args.at(0).toString() != QLatin1String("ALPHA"));
    }

    void aTuningDropsWhatWasDecodedBeforeIt()
    {
        // The thread decodes the old station's groups, the tuning comes before their result is
        // taken on the GUI thread: the result is dropped.
        auto source = std::make_shared<RdsSourceScript>();
        TRdsReceiver receiver(source);
        source->push(twoRounds(kPiA, QStringLiteral("ALPHA")));
        QVERIFY(source->drained());
        receiver.Retuned(); // before the queued result is delivered
        QSignalSpy changed(&receiver, &TRdsReceiver::Changed);
        // The thread takes the next read only once it is through with the first.
        source->push(QByteArray());
        QVERIFY(source->drained());
        QCoreApplication::processEvents();
        QCOMPARE(receiver.shown(), rds::StationText{});
        QVERIFY(changed.isEmpty());
    }

    void theReceiverStopsItsSource()
    {
        auto source = std::make_shared<RdsSourceScript>();
        {
            TRdsReceiver receiver(source);
        }
        QVERIFY(source->stopped());
    }

    void aSourceThatGoesEndsTheReading()
    {
        auto source = std::make_shared<RdsSourceScript>();
        bool ended = false;
        std::thread thread;
        TRdsReceiver receiver(source, [&](std::function<void()> loop) {
            thread = std::thread([loop, &ended] {
                loop();
                ended = true;
            });
        });
        source->gone();
        thread.join();
        QVERIFY(ended);
    }

    void simulatedCardsNamesThroughItsDriver()
    {
        platform::FakeClock clock;
        platform::SimulatedBus bus({95.8, 101.1}, 0x30C, clock);
        auto rds = std::make_shared<platform::SimulatedRds>(
            QList<platform::SimulatedStation>{{95.8, "ALPHA", "first text"}, {101.1, "BETA", {}}},
            std::chrono::milliseconds(1));
        bus.card().setOnAirWatch([rds](std::optional<double> mhz) { rds->tunedTo(mhz); });
        platform::BusCardLink link(bus);
        TTuner tuner(link, rds);
        QSignalSpy changed(&tuner, &TTunerDevice::StationTextChanged);
        tuner.SetOn(true);
        tuner.TuneAndSense(95.8);
        QTRY_COMPARE(tuner.StationName(), QStringLiteral("ALPHA"));
        QTRY_COMPARE(tuner.StationText(), QStringLiteral("first text"));
        // Between stations: cleared by the tuning itself, and nothing comes.
        tuner.TuneAndSense(98.0);
        QCOMPARE(tuner.StationName(), QString());
        QCOMPARE(tuner.StationText(), QString());
        const qsizetype atRetune = changed.size();
        tuner.TuneAndSense(101.1);
        QTRY_COMPARE(tuner.StationName(), QStringLiteral("BETA"));
        QCOMPARE(tuner.StationText(), QString());
        // From the tuning away on, ALPHA never came back.
        for (qsizetype i = atRetune; i < changed.size(); ++i)
            QVERIFY(changed.at(i).at(0).toString() != QLatin1String("ALPHA"));
        tuner.SetOn(false);
        QCOMPARE(tuner.StationName(), QString());
    }
};

QTEST_GUILESS_MAIN(TestRdsReceiver)
#include "tst_rdsreceiver.moc"
