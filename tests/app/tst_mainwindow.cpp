/*
 * Drives the main window on a fixture with a simulated store, card bus, clock, tray and dialogs,
 * and checks what the window shows, stores and sends to the card. Tests that need a window build
 * their own fixture and put stored values in before start(), because start-up is where they are
 * read. They then act through menu items, handlers or sent key and mouse events and read the
 * outcome from captions, colours, bus lines and stored values. The clock text and the shading of
 * colours are tried as plain functions, without a window.
 */
#include "MainFixture.h"

#include "app/About.h"
#include "app/ColorScheme.h"
#include "app/StatusTexts.h"
#include "appbar/form/ZYNPanel.h"
#include "controls/Fonts.h"
#include "controls/HyperLabel.h"
#include "controls/LCD_Lab.h"
#include "controls/Label.h"
#include "controls/Label3D.h"
#include "controls/MenuItem.h"
#include "controls/Stereo.h"
#include "controls/UpDown.h"
#include "radio/DueTimer.h"
#include "tuner/Tuner.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace
{
// A TColor holds blue in the high byte and red in the low one, so 0xFF0000 is blue. The dark
// partner is the same colour shaded by -70 percent: 255 becomes 77, which is 0x4D.
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kDarkBlue = 0x4D0000;

// Keeps the lines that begin with "out", in their order, so that other bus traffic does not
// disturb a comparison of what the program sends to the card.
QStringList writesOnly(const platform::RecordingBus& bus)
{
    QStringList out;
    for (const QString& l : bus.lines())
        if (l.startsWith(QLatin1String("out"))) out << l;
    return out;
}
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    // The store is empty, so the values compared here are the built-in defaults, and start-up must
    // not show a message.
    void firstStartUsesEveryDefault()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        QVERIFY(!w.Loading);
        QCOMPARE(w.Edge(), TAppBarEdge::abeFloat);
        QCOMPARE(w.Left(), 10);
        QCOMPARE(w.Top(), 10);
        QCOMPARE(w.Width(), 770);
        QCOMPARE(w.Height(), 18 + 49);
        QCOMPARE(w.BarHeight, 49);
        QVERIFY(f.tray.isActive());
        QCOMPARE(f.tray.toolTip(), QStringLiteral("TrayIcon"));
        QVERIFY(!w.AlwaysOnTop());
        QVERIFY(!w.AutoHide());
        QVERIFY(!w.mnuAlwaysOnTop->Checked());
        QVERIFY(!w.mnuAutoHide->Checked());
        QCOMPARE(w.Tuner->port(), quint16(780));
        QVERIFY(w.mnuCardAddress30C->Checked());
        QVERIFY(!w.mnuCardAddress20C->Checked());
        QCOMPARE(w.Tuner->frequency(), 101.1);
        QCOMPARE(w.LEDFreq->Caption(), QStringLiteral("101.100"));
        for (int n = 1; n <= 16; ++n) {
            QCOMPARE(w.StereoButton(n)->Hint(), QStringLiteral("101.100"));
            QCOMPARE(w.Radio.Presets[size_t(n)], QStringLiteral("101.100"));
        }
        QVERIFY(!w.AlarmState.FAlarmActive);
        QVERIFY(!w.mnuAlarmActive->Checked());
        QCOMPARE(w.Radio.TuneStep, 0.1);
        QCOMPARE(w.AlarmState.FAlarmFreq, 101.1);
        QCOMPARE(w.LEDClock->PixelOn(), kBlue);
        QCOMPARE(w.LEDClock->PixelOff(), kDarkBlue);
        QVERIFY(f.dialogs.messages.isEmpty());
        // Reading created nothing.
        QVERIFY(!f.settings.hasKey(MainFixture::kKey) ||
                f.settings.key(MainFixture::kKey).isEmpty());
    }

    // 780 is 0x30C and 524 is 0x20C, the two addresses the menu offers; the store holds them in
    // decimal, as text or integer. 848 is neither: it is used as the port, but the check stays on
    // 30C. An empty value means that "Addr" is not stored.
    void firstPortBytesGoToTheDefaultPort_data()
    {
        QTest::addColumn<TValue>("addr");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("checked30C");
        QTest::addColumn<bool>("checked20C");
        QTest::newRow("default") << TValue() << 780 << true << false;
        QTest::newRow("524 as text") << TValue("524") << 524 << false << true;
        QTest::newRow("524 as integer") << TValue(524) << 524 << false << true;
        QTest::newRow("848 keeps 30C checked") << TValue("848") << 848 << true << false;
    }
    void firstPortBytesGoToTheDefaultPort()
    {
        QFETCH(TValue, addr);
        QFETCH(int, port);
        QFETCH(bool, checked30C);
        QFETCH(bool, checked20C);
        MainFixture f;
        if (!addr.isEmpty()) f.store("Addr", addr);
        TfrmMain& w = f.start();
        const QStringList out = writesOnly(f.bus);
        // The power-off byte goes to 780 before anything else, then the tuning to the port.
        QCOMPARE(out.first(), QStringLiteral("out 0x30C 0x00"));
        const QString p = platform::portText(quint16(port));
        // Index 0 is the power-off byte just checked. From 1 on, the writes must go to the chosen
        // port, and there must be exactly 100 of them.
        for (int i = 1; i < out.size(); ++i)
            QVERIFY2(out[i].startsWith(QStringLiteral("out ") + p), qPrintable(out[i]));
        QCOMPARE(out.size(), 1 + 100);
        QCOMPARE(w.Tuner->port(), quint16(port));
        QCOMPARE(w.mnuCardAddress30C->Checked(), checked30C);
        QCOMPARE(w.mnuCardAddress20C->Checked(), checked20C);
    }

    void storedValuesAreRestored()
    {
        MainFixture f;
        f.store("LastFreq", " 88.700");
        // The trailing text shows where the two copies differ: the button's hint keeps the stored
        // text whole, the radio's preset holds only " 95.800".
        f.store("Preset3", " 95.800 extra");
        f.store("AlwaysOnTop", 1);
        f.store("AlarmFreq", " 95.800");
        // 65280 is 0x00FF00, full green. Shaded by -70 percent its 255 becomes 77, so the off
        // colour is 0x004D00.
        f.store("Color", "65280");
        TfrmMain& w = f.start();
        QCOMPARE(w.Tuner->frequency(), 88.7);
        QCOMPARE(w.LEDFreq->Caption(), QStringLiteral(" 88.700"));
        QCOMPARE(w.StereoButton(3)->Hint(), QStringLiteral(" 95.800 extra"));
        QCOMPARE(w.Radio.Presets[3], QStringLiteral(" 95.800"));
        QVERIFY(w.AlwaysOnTop());
        QVERIFY(w.mnuAlwaysOnTop->Checked());
        QCOMPARE(w.AlarmState.FAlarmFreq, 95.8);
        QCOMPARE(w.LEDClock->PixelOn(), TColor(0x00FF00));
        QCOMPARE(w.LEDClock->PixelOff(), TColor(0x004D00));
    }

    // Unconvertible stored values show the conversion's message, naming the setting and where it
    // is kept, and fall back to the default; the start-up still runs to its end.
    void badStoredValuesShowTheMessageAndStartAnyway_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<TValue>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("Addr") << "Addr" << TValue("abc") << "'abc' is not a valid integer value.";
        QTest::newRow("Color") << "Color" << TValue("blue")
                               << "'blue' is not a valid integer value.";
        QTest::newRow("AlarmTime")
            << "AlarmTime" << TValue("soon") << "'soon' is not a valid time.";
        QTest::newRow("AutoHide") << "AutoHide" << TValue("yes")
                                  << "Invalid variant type conversion.";
        QTest::newRow("X") << "X" << TValue("left") << "Invalid variant type conversion.";
    }
    // One bad value must give exactly one message: the conversion's own text, then the setting's
    // name and its key in brackets. The whole list is compared, so a second message would fail the
    // row.
    void badStoredValuesShowTheMessageAndStartAnyway()
    {
        QFETCH(QString, name);
        QFETCH(TValue, value);
        QFETCH(QString, message);
        MainFixture f;
        f.store(name, value);
        TfrmMain& w = f.start();
        QCOMPARE(
            f.dialogs.texts(),
            QStringList{message +
                        QStringLiteral(" (setting \"%1\" in %2)").arg(name, MainFixture::kKey)});
        // Loading must be over in spite of the message. The defaults below are checked in all
        // rows, so one bad value may not disturb another setting.
        QVERIFY(!w.Loading);
        QCOMPARE(w.Tuner->port(), quint16(780));
        QCOMPARE(w.Tuner->frequency(), 101.1);
        QCOMPARE(w.LEDClock->PixelOn(), kBlue);
        QCOMPARE(w.Left(), 10);
    }

    // Unlike the settings above, a frequency that cannot be read falls back without a message.
    void lastFreqThatIsNoNumberTunesTheDefault()
    {
        MainFixture f;
        f.store("LastFreq", "garbage");
        TfrmMain& w = f.start();
        QCOMPARE(w.Tuner->frequency(), 101.1);
        QCOMPARE(w.LEDFreq->Caption(), QStringLiteral("101.100"));
        QVERIFY(f.dialogs.messages.isEmpty());
    }

    void closingStoresWhatIsSavedAtExit()
    {
        MainFixture f;
        f.store("Addr", "524");
        TfrmMain& w = f.start();
        w.close();
        QCOMPARE(f.stored("X"), TValue(10));
        QCOMPARE(f.stored("Y"), TValue(10));
        QCOMPARE(f.stored("LastFreq"), TValue("101.100"));
        QCOMPARE(f.stored("Addr"), TValue("524"));
        // 16711680 is 0xFF0000 in decimal, the default blue, stored as text.
        QCOMPARE(f.stored("Color"), TValue("16711680"));
        // The pass that records the dock state runs from the message loop, which has not run in
        // this test.
        QVERIFY(!f.hasStored("Dock"));
        // Closing gives up the tuner while the window object still exists, so code that runs after
        // close() has to expect a null Tuner.
        QVERIFY(!w.Tuner);
    }

    // Both ways out close the program, but only Turn Off may write to the card. The bus log is
    // cleared after the start in both blocks, so that what is left was sent by the exit itself.
    void exitLeavesTheCardPlayingTurnOffSwitchesItOff()
    {
        {
            MainFixture f;
            TfrmMain& w = f.start();
            f.bus.clear();
            w.mExit->Click();
            QVERIFY(writesOnly(f.bus).isEmpty());
            QVERIFY(f.card.powered());
        }
        {
            MainFixture f;
            TfrmMain& w = f.start();
            f.bus.clear();
            w.mTurnOff->Click();
            QCOMPARE(writesOnly(f.bus), QStringList{"out 0x30C 0x00"});
            QVERIFY(!f.card.powered());
            QCOMPARE(f.stored("LastFreq"), TValue("101.100"));
        }
    }

    // The text is padded to seven characters, so 88.7 gives " 88.700" and 108 gives "108.000". Of
    // the three frequencies only 95.8 is expected to bring in a stereo station, and so only there
    // is the lamp lit.
    void refreshDisplay_data()
    {
        QTest::addColumn<double>("mhz");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stereo");
        QTest::newRow("88.7 with a leading blank") << 88.7 << " 88.700" << false;
        QTest::newRow("108") << 108.0 << "108.000" << false;
        QTest::newRow("station") << 95.8 << " 95.800" << true;
    }
    void refreshDisplay()
    {
        QFETCH(double, mhz);
        QFETCH(QString, text);
        QFETCH(bool, stereo);
        MainFixture f;
        TfrmMain& w = f.start();
        w.TuneTo(mhz);
        QCOMPARE(w.LEDFreq->Caption(), text);
        QCOMPARE(w.StereoLight->FontColor(), stereo ? kBlue : kDarkBlue);
        bool ok = false;
        QCOMPARE(text.trimmed().toDouble(&ok), mhz);
    }

    // The captions are made, and the lamps given their fonts, after the start-up tuning: each as
    // if made with the panel, the captions ahead of the up-downs among its children (the order a
    // screen reader reads) and under them, each sized to its text.
    void captionsAndLampsAreThePanelsOnceStarted()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        struct Caption {
            TLabel3D* label;
            QString text;
            QPoint at;
        };
        const QList<Caption> captions{{w.lblTune, "Tune", {5, 1}},
                                      {w.lblScan, "Scan", {4, 24}},
                                      {w.lblVolume, "Volume", {142, 3}}};
        const QObjectList children = w.ZYNPanel3->children();
        for (int i = 0; i < captions.size(); ++i) {
            const Caption& c = captions[i];
            QVERIFY2(c.label, qPrintable(c.text));
            QCOMPARE(c.label->parentWidget(), w.ZYNPanel3);
            QCOMPARE(c.label->Caption(), c.text);
            QCOMPARE(c.label->pos(), c.at);
            QCOMPARE(c.label->size(), c.label->sizeHint());
            QCOMPARE(c.label->contextMenuPolicy(), Qt::NoContextMenu);
            // The captions fill the three places right before btnTune: were it at index 10, they
            // would be at 7, 8 and 9, in the order of the list.
            QCOMPARE(children.indexOf(c.label), children.indexOf(w.btnTune) - 3 + i);
        }
        QVERIFY(w.lblVolume->width() > w.lblTune->width());

        const QList<QPair<QLabel*, int>> lamps{
            {w.StereoLight, 12}, {w.ScanLight, 12}, {w.lblMute, 11}};
        for (const auto& [lamp, px] : lamps) {
            QCOMPARE(lamp->font().pixelSize(), px);
            QCOMPARE(lamp->font().family(), ArialFamily());
        }
    }

    void muteIndicatorFollowsMuted()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        // A child counts as visible only when its window is shown, so without show() the first
        // check on lblMute would fail.
        w.show();
        w.Radio.Muted = true;
        w.RefreshDisplay();
        QVERIFY(w.lblMute->isVisible());
        // Tuning ends the mute, and the lamp must follow without another call of RefreshDisplay()
        // from here.
        w.TuneTo(95.8);
        QVERIFY(!w.Radio.Muted);
        QVERIFY(!w.lblMute->isVisible());
    }

    // Twelve-hour text: hour 0 is written as 12 AM, hour 12 as 12 PM, and 13 as 01. The seconds
    // are cut off, not rounded, so 11:59:59 stays 11:59.
    void clockText_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("00:05") << QTime(0, 5) << "12:05 AM";
        QTest::newRow("12:30") << QTime(12, 30) << "12:30 PM";
        QTest::newRow("13:07") << QTime(13, 7) << "01:07 PM";
        QTest::newRow("11:59") << QTime(11, 59, 59) << "11:59 AM";
    }
    void clockText()
    {
        QFETCH(QTime, time);
        QFETCH(QString, text);
        QCOMPARE(ClockText(time), text);
    }

    void clockReadOutFollowsTheTick()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        // Until the first tick the read-out holds a text that is not the clock's time. The tick is
        // then called by hand, so the test need not wait.
        QCOMPARE(w.LEDClock->Caption(), QStringLiteral("01:01:01 PM"));
        f.clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(13, 7, 30)));
        w.TimerTimer();
        QCOMPARE(w.LEDClock->Caption(), QStringLiteral("01:07 PM"));
    }

    // The tick runs on the window's clock: its first tick comes from that clock's wake-ups
    // 500 ms after the window was made, and not before.
    void tickRunsOnTheWindowsClock()
    {
        MainFixture f;
        // The time is taken before start(), as the 500 ms count from the window's making and the
        // rest of start-up must not shift them.
        const quint64 created = f.clock.tickCount();
        TfrmMain& w = f.start();
        QCOMPARE(w.Timer->interval(), 500);
        QVERIFY(w.Timer->isActive());
        // One millisecond short of the interval nothing may change; at 500 the tick shows the time
        // of the fixture's clock.
        f.clock.runUntil(created + 499);
        QCOMPARE(w.LEDClock->Caption(), QStringLiteral("01:01:01 PM"));
        f.clock.runUntil(created + 500);
        QCOMPARE(w.LEDClock->Caption(), QStringLiteral("07:30 AM"));
    }

    // The expected values fit a shift that is cut to a whole number before it is applied. With -70
    // percent, 128 loses 89 of 89.6 and becomes 39, 192 loses 134 and becomes 58, and 1 loses
    // nothing. A positive percentage moves toward 255: half of 255 is cut to 127, or 0x7F. Bytes
    // are blue, green, red from high to low, so 0x80C0FF turns into 0x273A4D.
    void shadeColor_data()
    {
        QTest::addColumn<quint32>("color");
        QTest::addColumn<int>("percent");
        QTest::addColumn<quint32>("shade");
        QTest::newRow("255 -> 77") << 0x0000FFu << -70 << 0x00004Du;
        QTest::newRow("192 128 -> 58 39") << 0x80C0FFu << -70 << 0x273A4Du;
        QTest::newRow("1 stays 1, 0 stays 0") << 0x000001u << -70 << 0x000001u;
        QTest::newRow("lime") << 0x00FF00u << -70 << 0x004D00u;
        QTest::newRow("blue") << 0xFF0000u << -70 << 0x4D0000u;
        QTest::newRow("black") << 0x000000u << -70 << 0x000000u;
        QTest::newRow("toward white") << 0x000000u << 50 << 0x7F7F7Fu;
        QTest::newRow("zero percent goes nowhere") << 0x123456u << 0 << 0x123456u;
    }
    void shadeColor()
    {
        QFETCH(quint32, color);
        QFETCH(int, percent);
        QFETCH(quint32, shade);
        QCOMPARE(ShadeColor(color, percent), TColor(shade));
    }

    // The lit colour keeps the system colour as given, but the dark one needs real channels to
    // shade. The expected value therefore goes through ColorToRGB() first, and the top bit, which
    // marks a system colour, must be clear in the result.
    void systemColourIsResolvedBeforeShading()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        w.ApplyColorScheme(clBtnFace);
        QCOMPARE(w.LEDClock->PixelOn(), clBtnFace);
        QCOMPARE(w.LEDClock->PixelOff(), ShadeColor(ColorToRGB(clBtnFace), -70));
        QVERIFY((w.LEDClock->PixelOff() & 0x80000000u) == 0);
    }

    void pickingAColourDressesEveryTarget()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        w.TuneTo(95.8); // stereo lit
        f.dialogs.nextColor = QColor(255, 192, 128);
        w.mnuColors->Click();
        const TColor c = 0x80C0FF, d = 0x273A4D;
        // The picker opens with its own remembered colour, black before the first pick, although
        // the scheme is blue.
        QCOMPARE(f.dialogs.pickerOpenedWith, QList<QColor>{QColor(Qt::black)});
        for (TLCDLabel* l : {w.LEDClock, w.LEDFreq, w.LEDRes}) {
            QCOMPARE(l->PixelOn(), c);
            QCOMPARE(l->PixelOff(), d);
        }
        for (int n = 1; n <= 16; ++n) {
            QCOMPARE(w.StereoButton(n)->OnColor(), c);
            QCOMPARE(w.StereoButton(n)->OffColor(), d);
        }
        // The lamps take the colour of their state: stereo was lit by the tuning above, scan is
        // off.
        QCOMPARE(w.StereoLight->FontColor(), c);
        QCOMPARE(w.ScanLight->FontColor(), d);
        QCOMPARE(w.lblAlarmClock->ColorLeave(), d);
        QCOMPARE(w.lblAlarmClock->ColorEnter(), d);
        // The picker reopens at the last pick, not at the scheme.
        f.dialogs.nextColor.reset();
        w.mnuColors->Click();
        QCOMPARE(f.dialogs.pickerOpenedWith.last(), QColor(255, 192, 128));
    }

    void cancellingThePickerChangesNothing()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        f.dialogs.nextColor.reset();
        w.mnuColors->Click();
        QCOMPARE(w.LEDClock->PixelOn(), kBlue);
        QCOMPARE(w.StereoButton(16)->OffColor(), kDarkBlue);
        QCOMPARE(w.ColorDialog1Color, QColor(Qt::black));
    }

    void aboutBoxLines()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        TEPAboutDialog* seen = nullptr;
        QString serial, memory, resources, notice, title;
        // The hook runs in place of showing the dialog. The texts are copied out inside it,
        // because the dialog need not live on after the click; later, seen is only tested for
        // null.
        f.dialogs.onExec = [&](QDialog& d) {
            seen = qobject_cast<TEPAboutDialog*>(&d);
            if (seen) {
                serial = seen->Serial();
                memory = seen->MemoryText();
                resources = seen->ResourcesText();
                notice = seen->Notice();
                title = seen->windowTitle();
            }
            return int(QDialog::Accepted);
        };
        w.mnuAbout->Click();
        QVERIFY(seen);
        QCOMPARE(title, QStringLiteral("About WAVEDECK"));
        QVERIFY(serial.startsWith(QLatin1String("1997 (")));
        // The version in brackets may change with the build, so only its shape is checked: four
        // numbers with dots between.
        QVERIFY(QRegularExpression(QStringLiteral("^1997 \\(\\d+\\.\\d+\\.\\d+\\.\\d+\\)$"))
                    .match(serial)
                    .hasMatch());
        QCOMPARE(memory, QStringLiteral("16,384,000 KB"));
        QCOMPARE(resources, QStringLiteral("100% Free"));
        QCOMPARE(notice, QStringLiteral("Drives the recording bus"));
    }

    void webPage()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        w.mnuWebSite->Click();
        QVERIFY(f.dialogs.messages.isEmpty());
        // The first click succeeds in silence. From here opening the page fails, and the same item
        // must show one message with the error icon.
        f.url.setResult(false);
        w.mnuWebSite->Click();
        QCOMPARE(f.dialogs.texts(),
                 QStringList{"Unable to start web browser. Make sure you have properly\n"
                             "setup Internet access on your system."});
        QCOMPARE(f.dialogs.messages.first().icon, TDialogs::Icon::Error);
    }

    void menuHasEveryItem()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        QStringList captions;
        // std::function, not auto, because the lambda calls itself for submenus. Two blanks are
        // added for each level and a separator becomes "-", so the flat list shows the nesting
        // too.
        const std::function<void(QMenu*, QString)> walk = [&](QMenu* m, QString prefix) {
            for (QAction* a : m->actions()) {
                captions << prefix + (a->isSeparator() ? QStringLiteral("-") : a->text());
                if (a->menu()) walk(a->menu(), prefix + QStringLiteral("  "));
            }
        };
        walk(w.PopupMenu->Menu(&w), QString());
        QCOMPARE(captions, (QStringList{"Fill presets from a band scan...",
                                        "Import presets...",
                                        "Export presets...",
                                        "-",
                                        "&Colors...",
                                        "Name &Preset...",
                                        "Card Address",
                                        "  30C",
                                        "  20C",
                                        "&Dock",
                                        "  &Top",
                                        "  &Bottom",
                                        "  -",
                                        "  &Floating",
                                        "Auto &Hide",
                                        "Always On &Top",
                                        "&Alarm...",
                                        "  &Activate",
                                        "  &Setup...",
                                        "-",
                                        "A&bout...",
                                        "ZYN Zidovoziv (website)...",
                                        "-",
                                        "&Turn Off and Exit",
                                        "E&xit"}));
        QVERIFY(w.mnuDockTop->Checked());
    }

    // The toolkit's menu is made when first popped, from what the items hold by then; after
    // that the items and their actions go together.
    void menuIsMadeWhenFirstPoppedFromWhatItsItemsHold()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        QVERIFY(!w.PopupMenu->MenuMade());
        QVERIFY(w.findChildren<QMenu*>().isEmpty());
        QCOMPARE(w.mnuDockTop->action(), nullptr);
        // These three are changed while there is no toolkit menu yet; the rows below check that
        // the menu takes them up when it is made. Checking mnuFloating also has to clear
        // mnuDockTop.
        w.mnuFloating->setChecked(true);
        w.mnuAlwaysOnTop->setChecked(true);
        w.mnuFillPresets->setEnabled(false);
        w.show();
        w.PopupAt(w.mapToGlobal(QPoint(20, 20)));
        QMenu* menu = w.PopupMenu->Menu(&w);
        QTRY_VERIFY(menu->isVisible());
        using State = std::pair<bool, bool>; // checked, enabled
        const auto state = [](const TMenuItem* i) {
            return State(i->action()->isChecked(), i->action()->isEnabled());
        };
        const std::pair<const TMenuItem*, State> rows[] = {
            {w.mnuDockTop, {false, true}},      {w.mnuDockBottom, {false, true}},
            {w.mnuFloating, {true, true}},      {w.mnuAlwaysOnTop, {true, true}},
            {w.mnuFillPresets, {false, false}}, {w.mnuCardAddress30C, {true, true}}};
        for (const auto& [item, want] : rows)
            QVERIFY2(state(item) == want, qPrintable(item->Caption()));
        menu->hide();

        // Chosen in the menu: the handler sets the marks, in the items and on the actions.
        w.mnuDockTop->action()->trigger();
        QCOMPARE(w.Edge(), TAppBarEdge::abeTop);
        QVERIFY(w.mnuDockTop->Checked() && !w.mnuFloating->Checked());
        QCOMPARE(state(w.mnuDockTop), State(true, true));
        QCOMPARE(state(w.mnuFloating), State(false, true));
        w.mnuFillPresets->setEnabled(true);
        QVERIFY(w.mnuFillPresets->action()->isEnabled());
        // Made once.
        w.PopupAt(w.mapToGlobal(QPoint(20, 20)));
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(w.PopupMenu->Menu(&w), menu);
        // A second popping must reuse the menu. Only direct children are counted, which leaves out
        // submenus that hang below the menu.
        QCOMPARE(w.findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(), 1);
        menu->hide();
    }

    void trayPressRaisesAndPopsTheMenu()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        w.show();
        f.tray.pressRightButton(QPoint(100, 100));
        QTRY_VERIFY(w.PopupMenu->Menu(&w)->isVisible());
        w.PopupMenu->Menu(&w)->hide();
    }

    // A right click on a preset button recalls it as any click does, then pops the menu; it
    // never leaves the button held, which would store into it at the second tick.
    void rightClickOnAPresetEndsItsHold()
    {
        MainFixture f;
        f.store("Preset4", " 95.800");
        TfrmMain& w = f.start();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Tuned away first, so that the return to 95.8 proves the recall.
        w.TuneTo(104.2);
        QTest::mousePress(w.StereoButton(4), Qt::RightButton, {}, QPoint(5, 5));
        QTest::mouseRelease(w.StereoButton(4), Qt::RightButton, {}, QPoint(5, 5));
        QVERIFY(!w.Radio.PresetHeld);
        QCOMPARE(w.Tuner->frequency(), 95.8);
        QTRY_VERIFY(w.PopupMenu->Menu(&w)->isVisible());
        // A button still held would store into its preset at the second tick, so two ticks are run
        // after the release.
        w.TimerTimer();
        w.TimerTimer();
        QCOMPARE(w.StereoButton(4)->Hint(), QStringLiteral(" 95.800"));
        QVERIFY(!f.hasStored("Preset4") || f.stored("Preset4") == TValue(" 95.800"));
        w.PopupMenu->Menu(&w)->hide();
    }

    // Every typed key reaches the keyboard commands once, whichever control has the focus.
    void keysArePreviewedOnceEach()
    {
        MainFixture f;
        f.store("Preset12", "104.200");
        TfrmMain& w = f.start();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        w.btnTune->setFocus();
        // 1 and 2 together pick preset 12, stored above as 104.200. Were a key previewed twice,
        // the commands would see 1, 1, 2, 2 instead.
        QTest::keyClick(&w, Qt::Key_1);
        QTest::keyClick(&w, Qt::Key_2);
        QCOMPARE(w.Tuner->frequency(), 104.2);
        QVERIFY(w.StereoButton(12)->IsOn());
        f.bus.clear();
        QTest::keyClick(&w, Qt::Key_Plus);
        // One press gives one pair of writes; a key handled twice would give two pairs.
        QCOMPARE(f.bus.writes(), (QList<int>{0x88, 0xC8}));
    }

    void rightReleaseOnAnyControlPopsTheMenu()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A button, a read-out and the panel stand for the controls of the window. The menu is
        // hidden after each round, or the next round would find it still open and prove nothing.
        for (QWidget* target : QList<QWidget*>{w.StereoButton(5), static_cast<QWidget*>(w.LEDFreq),
                                               static_cast<QWidget*>(w.ZYNPanel3)}) {
            QTest::mouseRelease(target, Qt::RightButton, {}, QPoint(3, 3));
            QTRY_VERIFY(w.PopupMenu->Menu(&w)->isVisible());
            w.PopupMenu->Menu(&w)->hide();
        }
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
