// The panel on a radio device that is not the port card: no card address, a read-out that shows
// where the device is, scans by the device's own seek (and by steps where that seek does not
// move), and a device that goes away and comes back.
#include "MainFixture.h"
#include "RadioTestSupport.h"

#include "app/About.h"
#include "controls/MenuItem.h"
#include "fakes/TunerDeviceScript.h"

#include <QTest>

using namespace radiotest;
using End = TTunerDevice::TSeekEnd;

namespace
{

// A main window on a scripted device, which the test keeps a hand on.
struct DeviceFixture {
    explicit DeviceFixture(QList<double> stations = {95.0, 96.0, 101.1})
        : made(std::make_unique<TunerDeviceScript>(std::move(stations))), device(made.get())
    {
        f.services.createTuner = [this]() -> std::unique_ptr<TTunerDevice> {
            return std::move(made);
        };
        f.store("LastFreq", " 95.200");
        w = &f.start();
        device->asked.clear();
    }
    std::unique_ptr<TunerDeviceScript> made; // until the window takes it
    TunerDeviceScript* device;
    MainFixture f;
    TfrmMain* w = nullptr;
};

} // namespace

class TestDevice : public QObject
{
    Q_OBJECT
private slots:
    void cardAddressIsOffAndTheAboutBoxSaysWhy()
    {
        DeviceFixture d;
        QVERIFY(!d.w->mnuCardAddress30C->Enabled());
        QVERIFY(!d.w->mnuCardAddress20C->Enabled());
        // A disabled item is not chosen, and the stored address stays as it was.
        d.w->mnuCardAddress20C->Click();
        QCOMPARE(d.device->port(), quint16(780));
        QString notice;
        d.f.dialogs.onExec = [&notice](QDialog& dialog) {
            notice = static_cast<TEPAboutDialog&>(dialog).Notice();
            return int(QDialog::Accepted);
        };
        d.w->mnuAboutClick();
        QCOMPARE(notice, QStringLiteral("Drives the V4L2 radio \"script\" at /dev/radio9. "
                                        "Card Address is off: it sets the jumper of the "
                                        "ISA card"));
        // The port card keeps both items.
        MainFixture card;
        TfrmMain& w = card.start();
        QVERIFY(w.mnuCardAddress30C->Enabled());
        QVERIFY(w.mnuCardAddress20C->Enabled());
    }

    void theReadOutShowsWhereTheDeviceIs()
    {
        DeviceFixture d;
        d.device->roundTo = 0.1;
        d.w->TuneTo(95.225);
        QCOMPARE(d.w->LEDFreq->Caption(), QStringLiteral(" 95.200"));
        // The next step goes on from what was asked, so a coarse device is not stuck.
        d.w->btnFineTuneUpClick();
        QCOMPARE(d.device->asked.last(), QStringLiteral("tune 95.325"));
    }

    // What the device's seek ends with, and how the scan goes on from there.
    void aScanByTheDevicesSeek_data()
    {
        QTest::addColumn<End>("end");
        QTest::addColumn<double>("at");
        QTest::addColumn<bool>("stepsOn");
        QTest::newRow("found") << End::Found << 96.0 << false;
        QTest::newRow("no station") << End::NoStation << 0.0 << true;
        QTest::newRow("failed") << End::Failed << 0.0 << true;
        QTest::newRow("did not move") << End::DidNotMove << 0.0 << true;
    }
    void aScanByTheDevicesSeek()
    {
        QFETCH(End, end);
        QFETCH(double, at);
        QFETCH(bool, stepsOn);
        DeviceFixture d;
        d.w->btnScanUpClick();
        QCOMPARE(d.device->asked, QStringList{"seek up"});
        QCOMPARE(d.w->ScanLight->Tag(), 2);
        QVERIFY(scanLampLit(*d.w));
        // The tick leaves a seek alone.
        d.w->TimerTimer();
        QCOMPARE(d.device->asked, QStringList{"seek up"});
        d.device->endSeek(end, at);
        if (!stepsOn) {
            QCOMPARE(d.w->ScanLight->Tag(), 0);
            QVERIFY(scanLampOut(*d.w));
            if (end == End::Found) {
                QCOMPARE(d.w->LEDFreq->Caption(), QStringLiteral(" 96.000"));
                QVERIFY(stereoLampLit(*d.w));
            }
            return;
        }
        // The program's own steps look instead and stop on the next station it senses.
        for (int i = 0; i < 400 && d.w->ScanLight->Tag() != 0; ++i)
            d.w->TimerTimer();
        QCOMPARE(d.w->ScanLight->Tag(), 0);
        QCOMPARE(d.w->LEDFreq->Caption(), QStringLiteral(" 96.000"));
        QVERIFY(d.device->asked.size() > 2);
        QVERIFY(d.device->asked.at(1).startsWith(QLatin1String("tune 95.")));
    }

    void aTuningDuringTheSeekHasTheLastWord()
    {
        DeviceFixture d;
        d.w->btnScanUpClick();
        d.w->StereoButton1Click(d.w->StereoButton(1));
        QCOMPARE(d.w->ScanLight->Tag(), 0);
        d.device->endSeek(End::Found, 96.0);
        // The seek's station does not take the scan back up or the read-out over.
        QCOMPARE(d.w->ScanLight->Tag(), 0);
        QVERIFY(scanLampOut(*d.w));
    }

    void aDeviceThatGoesAndComesBack()
    {
        DeviceFixture d;
        d.w->btnScanUpClick();
        d.device->goAway(QStringLiteral("the radio script (/dev/radio9) went away"));
        QCOMPARE(d.f.dialogs.notices,
                 QStringList{"the radio script (/dev/radio9) went away. WAVEDECK plays it again "
                             "when it returns."});
        // The panel stays and shows the radio off; the scan has stopped.
        QVERIFY(d.w->Radio.Muted);
        QCOMPARE(d.w->ScanLight->Tag(), 0);
        d.device->comeBack();
        QVERIFY(!d.w->Radio.Muted);
        QCOMPARE(d.f.dialogs.notices.size(), 1);
    }
};

QTEST_MAIN(TestDevice)
#include "tst_device.moc"
