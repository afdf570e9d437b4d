// A V4L2 radio's RDS through TV4l2Tuner: read where the device offers it, forgotten at every
// tuning and when the device goes, read again when it comes back.
#include "StderrCapture.h"
#include "fakes/FakeClock.h"
#include "fakes/RdsSourceScript.h"
#include "fakes/V4l2NodesScript.h"
#include "rds/RdsGroups.h"
#include "tuner/V4l2Tuner.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cmath>

using platform::V4l2RadioProfile;

namespace
{

quint32 low(double mhz)
{
    return quint32(std::llround(mhz * 16000.0));
}

V4l2RadioProfile radioProfile(bool rds)
{
    V4l2RadioProfile p;
    p.driver = "vivid";
    p.card = "vivid";
    p.busInfo = "platform:vivid-000";
    p.deviceCaps =
        V4L2_CAP_TUNER | V4L2_CAP_RADIO | V4L2_CAP_READWRITE | (rds ? V4L2_CAP_RDS_CAPTURE : 0);
    p.tunerCaps = V4L2_TUNER_CAP_LOW | V4L2_TUNER_CAP_STEREO | (rds ? V4L2_TUNER_CAP_RDS : 0);
    p.rangeLow = low(87.5);
    p.rangeHigh = low(108.0);
    p.powerOn = low(95.0);
    p.stations = {{low(95.0), 65535, true}, {low(96.0), 65535, true}};
    return p;
}

QByteArray named(quint16 pi, const QString& name)
{
    return rds::stationRound(pi, name, QString()) + rds::stationRound(pi, name, QString());
}

struct Rig {
    explicit Rig(bool rds = true, bool withSource = true)
    {
        radio = nodes.add(QStringLiteral("/dev/radio0"), radioProfile(rds));
        if (withSource) radio->setRds(source);
        auto opened = TV4l2Tuner::open(nodes, clock, QString());
        tuner = std::move(opened.tuner);
    }
    platform::FakeClock clock;
    platform::V4l2NodesScript nodes;
    std::shared_ptr<platform::V4l2ScriptedRadio> radio;
    std::shared_ptr<RdsSourceScript> source = std::make_shared<RdsSourceScript>();
    std::unique_ptr<TV4l2Tuner> tuner;
};

} // namespace

class TestV4l2Rds : public QObject
{
    Q_OBJECT
private slots:
    void stationNamedAndForgottenAtATuning()
    {
        Rig rig;
        QVERIFY(rig.tuner);
        QCOMPARE(rig.radio->rdsOpens(), 1);
        rig.tuner->TuneAndSense(95.0);
        // Twice, as on the air: a reader already waiting when the tuning came drops its first
        // read, which may be the old station's.
        rig.source->push(named(0xD950, QStringLiteral(" 95000.0")));
        rig.source->push(named(0xD950, QStringLiteral(" 95000.0")));
        QTRY_COMPARE(rig.tuner->StationName(), QStringLiteral("95000.0"));
        QVERIFY(rig.source->drained());
        QSignalSpy changed(rig.tuner.get(), &TTunerDevice::StationTextChanged);
        rig.tuner->TuneAndSense(96.0);
        // Gone with the tuning itself, before the new station's groups come.
        QCOMPARE(rig.tuner->StationName(), QString());
        rig.source->push(rds::stationRound(0xD950, QStringLiteral("95000.0"), QString()));
        rig.source->push(named(0xD960, QStringLiteral("96000.0")));
        QTRY_COMPARE(rig.tuner->StationName(), QStringLiteral("96000.0"));
        for (const QList<QVariant>& args : changed)
            QVERIFY(args.at(0).toString() != QLatin1String("95000.0"));
    }

    void aRadioWithoutRdsIsNotRead_data()
    {
        QTest::addColumn<bool>("rdsCapture");
        QTest::addColumn<bool>("source");
        QTest::addColumn<bool>("said");
        QTest::newRow("no RDS capability") << false << true << false;
        // It says it has RDS but gives none to read: said once, and the radio plays on.
        QTest::newRow("capability without a reader") << true << false << true;
    }
    void aRadioWithoutRdsIsNotRead()
    {
        QFETCH(bool, rdsCapture);
        QFETCH(bool, source);
        QFETCH(bool, said);
        StderrCapture err;
        Rig rig(rdsCapture, source);
        QVERIFY(rig.tuner);
        QCOMPARE(rig.radio->rdsOpens(), 0);
        QCOMPARE(err.text().contains(QLatin1String("gives no RDS to read")), said);
        QVERIFY(rig.tuner->TuneAndSense(95.0));
        QCOMPARE(rig.tuner->StationName(), QString());
    }

    void aDeviceThatGoesTakesItsNameAndIsReadAgainOnReturn()
    {
        Rig rig;
        rig.tuner->TuneAndSense(95.0);
        rig.source->push(named(0xD950, QStringLiteral("95000.0")));
        rig.source->push(named(0xD950, QStringLiteral("95000.0")));
        QTRY_COMPARE(rig.tuner->StationName(), QStringLiteral("95000.0"));
        StderrCapture err;
        rig.nodes.unplug(QStringLiteral("/dev/radio0"));
        // The next call on it finds it gone.
        rig.tuner->TuneAndSense(95.0);
        QCOMPARE(rig.tuner->StationName(), QString());
        // The reader of the device gone was stopped.
        QVERIFY(rig.source->stopped());
        rig.source = std::make_shared<RdsSourceScript>();
        rig.radio->setRds(rig.source);
        rig.nodes.plugIn(QStringLiteral("/dev/radio1"), rig.radio);
        // The once-a-second look for it.
        QVERIFY(QMetaObject::invokeMethod(rig.tuner->findChild<QTimer*>(), "timeout",
                                          Qt::DirectConnection));
        QCOMPARE(rig.radio->rdsOpens(), 2);
        rig.source->push(named(0xD950, QStringLiteral("95000.0")));
        rig.source->push(named(0xD950, QStringLiteral("95000.0")));
        QTRY_COMPARE(rig.tuner->StationName(), QStringLiteral("95000.0"));
    }
};

QTEST_GUILESS_MAIN(TestV4l2Rds)
#include "tst_v4l2rds.moc"
