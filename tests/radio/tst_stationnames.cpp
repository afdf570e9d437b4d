// The station's RDS name and text on the panel: the tray icon's tip, the read-out's hint, the
// window's title and the about box; and the names kept with the presets.
#include "MainFixture.h"
#include "RadioTestSupport.h"

#include "app/About.h"
#include "controls/LCD_Lab.h"
#include "controls/MenuItem.h"
#include "controls/Stereo.h"
#include "fakes/TunerDeviceScript.h"
#include "radio/window/frm_PresetName.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace radiotest;

namespace
{

// A main window on a scripted device whose station names the test sends.
struct NamesFixture {
    // The device is built first and a raw pointer to it kept, because made is emptied once the
    // window's tuner factory runs. Settings have to be stored before start(), as the tests expect
    // the window to come up with them already in its hints.
    explicit NamesFixture(const QList<std::pair<QString, TValue>>& stored = {})
        : made(std::make_unique<TunerDeviceScript>(QList<double>{95.2, 101.1})), device(made.get())
    {
        // Good for one call: the move leaves made null, so a second call would return no device.
        f.services.createTuner = [this]() -> std::unique_ptr<TTunerDevice> {
            return std::move(made);
        };
        f.store("LastFreq", " 95.200");
        for (const auto& [name, value] : stored)
            f.store(name, value);
        w = &f.start();
    }
    // Holds preset n through the two ticks that store it, then lets go.
    void storePreset(int n)
    {
        QTest::mousePress(w->StereoButton(n), Qt::LeftButton, {}, QPoint(5, 5));
        // A direct call stands in for one timer tick and adds 500 to the hold. The store comes
        // when the hold reaches 1000, so after a single tick nothing would be stored yet.
        w->TimerTimer();
        w->TimerTimer();
        QTest::mouseRelease(w->StereoButton(n), Qt::LeftButton, {}, QPoint(5, 5));
    }
    // No tick falls between press and release, so the hold does not grow and the release counts as
    // a recall.
    void recallPreset(int n)
    {
        QTest::mousePress(w->StereoButton(n), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(w->StereoButton(n), Qt::LeftButton, {}, QPoint(5, 5));
    }
    QString hint(int n) const { return w->StereoButton(n)->Hint(); }
    QString setting(const QString& name) const { return f.stored(name).AsString(); }

    std::unique_ptr<TunerDeviceScript> made; // until the window takes it
    // Borrowed pointer to the same object, good after made has been emptied. It must be declared
    // after made, because members are initialised in this order and the constructor reads
    // made.get() for it.
    TunerDeviceScript* device;
    MainFixture f;
    TfrmMain* w = nullptr;
};

} // namespace

// Each test body builds its own NamesFixture, so every case begins at 95.200 with no station text
// received.
class TestStationNames : public QObject
{
    Q_OBJECT
private slots:
    void nameAndTextWhereTheDotMatrixLeavesRoom_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("title");
        // The tip joins frequency, name and text with dashes and drops the blank that pads "
        // 95.200" on the read-out. The title takes the name but not the text.
        QTest::newRow("name and text") << "ALPHA"
                                       << "Now: a song"
                                       << "95.200 MHz — ALPHA — Now: a song"
                                       << "WAVEDECK — ALPHA";
        QTest::newRow("name only") << "ALPHA"
                                   << ""
                                   << "95.200 MHz — ALPHA"
                                   << "WAVEDECK — ALPHA";
        // A missing part goes together with its dash, and without a name the title stays bare.
        QTest::newRow("text only") << ""
                                   << "Now: a song"
                                   << "95.200 MHz — Now: a song"
                                   << "WAVEDECK";
    }
    void nameAndTextWhereTheDotMatrixLeavesRoom()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, tip);
        QFETCH(QString, title);
        NamesFixture n;
        QCOMPARE(n.f.tray.toolTip(), QStringLiteral("TrayIcon"));
        QCOMPARE(n.w->windowTitle(), QStringLiteral("WAVEDECK"));
        // Taken before the text arrives, to show later that the caption did not change.
        const QString readout = n.w->LEDFreq->Caption();
        // The text takes effect inside this call: the checks below run without a turn of the event
        // loop.
        n.device->sendStationText(name, text);
        QCOMPARE(n.f.tray.toolTip(), tip);
        QCOMPARE(n.w->LEDFreq->toolTip(), tip);
        QCOMPARE(n.w->windowTitle(), title);
        QCOMPARE(n.w->StationName(), name);
        // The read-out itself is untouched.
        QCOMPARE(n.w->LEDFreq->Caption(), readout);
        // A tuning forgets it everywhere at once.
        n.w->btnTuneUpClick();
        QCOMPARE(n.f.tray.toolTip(), QStringLiteral("TrayIcon"));
        // The two tips rest on different values: the tray goes back to its own text, the read-out
        // to none at all.
        QCOMPARE(n.w->LEDFreq->toolTip(), QString());
        QCOMPARE(n.w->windowTitle(), QStringLiteral("WAVEDECK"));
        QCOMPARE(n.w->StationName(), QString());
    }

    void aboutBoxSaysWhatIsPlaying()
    {
        NamesFixture n;
        QString notice;
        // The hook runs in place of a user while the dialog is open. It copies the notice out,
        // because the dialog reference is good for the length of the call and no longer.
        n.f.dialogs.onExec = [&notice](QDialog& dialog) {
            notice = static_cast<TEPAboutDialog&>(dialog).Notice();
            return int(QDialog::Accepted);
        };
        n.w->mnuAboutClick();
        QVERIFY(!notice.contains(QLatin1String("Playing")));
        n.device->sendStationText(QStringLiteral("ALPHA"), QStringLiteral("text"));
        n.w->mnuAboutClick();
        // The line comes last in the notice and has the same wording as the tray's tip.
        QVERIFY2(notice.endsWith(QStringLiteral("\nPlaying 95.200 MHz — ALPHA — text")),
                 qPrintable(notice));
    }

    void storingKeepsTheStationsName()
    {
        NamesFixture n;
        // The name has to be received before the store, which takes whatever name is known at that
        // moment.
        n.device->sendStationText(QStringLiteral("ALPHA"), QStringLiteral("some text"));
        n.storePreset(3);
        // The hint shows frequency and name together, while the settings keep them under separate
        // keys.
        QCOMPARE(n.hint(3), QStringLiteral(" 95.200 — ALPHA"));
        QCOMPARE(n.setting("Preset3"), QStringLiteral(" 95.200"));
        QCOMPARE(n.setting("PresetName3"), QStringLiteral("ALPHA"));
        // The table the alarm lists keeps the frequency text alone.
        QCOMPARE(n.w->Radio.Presets.at(3), QStringLiteral(" 95.200"));
        // Recalled from elsewhere, the named preset tunes its frequency.
        n.w->TuneTo(101.1);
        // The tuner stands at 101.1 by now, so 95.2 below can come from the recall alone.
        n.recallPreset(3);
        QCOMPARE(n.device->frequency(), 95.2);
    }

    void storingWithoutAName_data()
    {
        QTest::addColumn<double>("tuned");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("name");
        // The same frequency again keeps a name given by hand; another one has none yet.
        QTest::newRow("same frequency") << 95.2 << " 95.200 — MINE"
                                        << "MINE";
        QTest::newRow("another frequency") << 101.1 << "101.100"
                                           << "";
    }
    void storingWithoutAName()
    {
        QFETCH(double, tuned);
        QFETCH(QString, hint);
        QFETCH(QString, name);
        // No station text is sent in this test, so the store has no received name to use and must
        // decide about MINE by the frequency.
        NamesFixture n({{"Preset4", " 95.200"}, {"PresetName4", "MINE"}});
        QCOMPARE(n.hint(4), QStringLiteral(" 95.200 — MINE"));
        n.w->TuneTo(tuned);
        n.storePreset(4);
        // Stored again at 95.2, the preset keeps MINE. Stored at 101.1, it would carry the name of
        // a different station, so the name goes from both the hint and the setting.
        QCOMPARE(n.hint(4), hint);
        QCOMPARE(n.setting("PresetName4"), name);
    }

    void aNameHeardAfterARecallFillsInTheLitPreset()
    {
        // Preset 1 starts without a name and preset 2 with one, so the same kind of message can be
        // tried on both.
        NamesFixture n({{"Preset1", " 95.200"}, {"Preset2", "101.100"}, {"PresetName2", "HAND"}});
        n.recallPreset(1);
        n.device->sendStationText(QStringLiteral("ALPHA"));
        QCOMPARE(n.hint(1), QStringLiteral(" 95.200 — ALPHA"));
        QCOMPARE(n.setting("PresetName1"), QStringLiteral("ALPHA"));
        // A preset with a name keeps it; an unlit one is not touched.
        n.recallPreset(2);
        n.device->sendStationText(QStringLiteral("BETA"));
        QCOMPARE(n.hint(2), QStringLiteral("101.100 — HAND"));
        QCOMPARE(n.hint(1), QStringLiteral(" 95.200 — ALPHA"));
        // This reaches preset 1's frequency without recalling the preset, and GAMMA does not
        // replace the ALPHA it already has.
        n.w->TuneTo(95.2);
        n.device->sendStationText(QStringLiteral("GAMMA"));
        QCOMPARE(n.hint(1), QStringLiteral(" 95.200 — ALPHA"));
    }

    void settingsWithoutNamesStartAsBefore()
    {
        // The blanks around TWO are there on purpose: a stored name is trimmed when it is read.
        NamesFixture n({{"Preset1", " 88.300"}, {"Preset2", "101.100"}, {"PresetName2", "  TWO "}});
        QCOMPARE(n.hint(1), QStringLiteral(" 88.300"));
        QCOMPARE(n.hint(2), QStringLiteral("101.100 — TWO"));
        // Presets without a setting show 101.100, not the last frequency 95.200, and no name.
        for (int p = 3; p <= 16; ++p)
            QCOMPARE(n.hint(p), QStringLiteral("101.100"));
        // Nothing is written for a preset nobody stored.
        QVERIFY(!n.f.hasStored(QStringLiteral("PresetName1")));
    }

    void namingByHand()
    {
        NamesFixture n({{"Preset5", "104.200"}, {"PresetName5", "OLD"}});
        // Recalling lights preset 5, which is what makes the dialog offer it first.
        n.recallPreset(5);
        int offered = 0;
        // Starts as a marker, so an empty value afterwards proves that the box was read and found
        // empty.
        QString offeredName, seventhName = QStringLiteral("unread");
        n.f.dialogs.onExec = [&](QDialog& dialog) -> int {
            auto& d = static_cast<TfrmPresetName&>(dialog);
            offered = d.Preset();
            offeredName = d.edtName->text();
            d.cbPreset->setCurrentIndex(6); // preset 7
            seventhName = d.edtName->text();
            // Outer blanks are cut and the tab becomes one blank, which gives "My Station" below.
            d.edtName->setText(QStringLiteral("  My\tStation "));
            return int(QDialog::Accepted);
        };
        n.w->mnuPresetName->Click();
        // The lit preset is offered first, with its name.
        QCOMPARE(offered, 5);
        QCOMPARE(offeredName, QStringLiteral("OLD"));
        // Choosing another preset shows that one's name: preset 7 has none yet.
        QCOMPARE(seventhName, QString());
        // Preset 7 was never stored, so the name is put beside the default frequency 101.100.
        QCOMPARE(n.hint(7), QStringLiteral("101.100 — My Station"));
        QCOMPARE(n.setting("PresetName7"), QStringLiteral("My Station"));
        // An empty name takes it away; a cancelled dialog changes nothing.
        n.f.dialogs.onExec = [](QDialog& dialog) {
            auto& d = static_cast<TfrmPresetName&>(dialog);
            // Picks the preset outright, so this step does not depend on which lamp is lit.
            d.setPreset(5);
            d.setName(QString());
            return int(QDialog::Accepted);
        };
        n.w->mnuPresetName->Click();
        // Taking the name away leaves the frequency as it was.
        QCOMPARE(n.hint(5), QStringLiteral("104.200"));
        QCOMPARE(n.setting("PresetName5"), QString());
        n.f.dialogs.onExec = [](QDialog& dialog) {
            // A name is filled in before the dialog is rejected, so the unchanged hint shows that
            // the result code decides.
            static_cast<TfrmPresetName&>(dialog).setName(QStringLiteral("NOPE"));
            return int(QDialog::Rejected);
        };
        n.w->mnuPresetName->Click();
        QCOMPARE(n.hint(5), QStringLiteral("104.200"));
    }
};

// The window needs a GUI application object, which this macro creates before the slots run. The
// .moc include below is needed because a Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestStationNames)
#include "tst_stationnames.moc"
