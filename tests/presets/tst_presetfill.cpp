// The preset fill from a band scan, and the import and export, on a main window with fake
// services: what the sweep tunes and shows, what the confirmation offers, what each of its
// three answers leaves in the store.
#include "MainFixture.h"
#include "fakes/TunerDeviceScript.h"

#include "controls/LCD_Lab.h"
#include "controls/Label.h"
#include "controls/MenuItem.h"
#include "controls/Stereo.h"
#include "platform/core/Exception.h"
#include "presets/form/frm_PresetOffer.h"
#include "presets/window/BandFill.h"
#include "tuner/Frequency.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace
{

// The data table of theThreeAnswers carries these values as int and the test casts them back, so
// the enum needs no metatype of its own.
enum class Answer { ReplaceAll, OnlyEmpty, Cancel };

// Answers the confirmation with answer and keeps what it offered.
struct Confirmation {
    // Counts only offers of presets. Neither answerWith nor the handler resets it, so it adds up
    // over several fills or imports in one test.
    int shown = 0;
    QStringList replaceAll; // the "Replace all" column, row by row
    // Overwritten only when the box has a txtLeftOut field; otherwise the text of an earlier box
    // stays here.
    QString leftOut;
    // Installs a handler that stands in for running the dialog. It captures this, so the
    // Confirmation has to outlive whatever the window may still open through dialogs. Calling it
    // again replaces the handler but keeps the count.
    void answerWith(RecordingDialogs& dialogs, Answer answer)
    {
        dialogs.onExec = [this, answer](QDialog& dialog) {
            auto* offer = qobject_cast<TfrmPresetOffer*>(&dialog);
            // Another kind of dialog is turned down and not counted, so shown == 0 means that no
            // offer of presets came up.
            if (!offer) return int(QDialog::Rejected);
            ++shown;
            // Cleared per box, so the list holds the sixteen rows of the latest offer only.
            replaceAll.clear();
            for (int r = 0; r < 16; ++r)
                replaceAll << offer->tblPresets->item(r, 2)->text();
            if (auto* t = offer->findChild<QPlainTextEdit*>(QStringLiteral("txtLeftOut")))
                leftOut = t->toPlainText();
            (answer == Answer::ReplaceAll  ? offer->btnReplaceAll
             : answer == Answer::OnlyEmpty ? offer->btnOnlyEmpty
                                           : offer->btnCancel)
                ->click();
            // The click runs the form's own button code and no event loop is started, so the
            // result must already be set when click() returns.
            return offer->result();
        };
    }
};

// Steps the sweep until it is over; the number of steps.
int sweep(TfrmMain& w, int limit = 1000)
{
    // BandFill is tested again before each step, because a step may end the fill. Without a fill
    // the result is 0. The limit turns a sweep that never ends into a returned 1000, which fails a
    // comparison with 201 instead of hanging the test.
    int steps = 0;
    while (w.BandFill && w.BandFill->Active && steps < limit) {
        w.BandFillStep();
        ++steps;
    }
    return steps;
}

// Reads the store rather than the window, so it shows what was really saved. The list counts from
// 0: Preset1 is out[0] and Preset16 is out[15].
QStringList presets(const MainFixture& f)
{
    QStringList out;
    for (int n = 1; n <= 16; ++n)
        out << f.stored(QStringLiteral("Preset%1").arg(n)).AsString();
    return out;
}

// The tail of an expected list: 101.100 for buttons n to 16, which is 17 - n entries. Five
// stations plus factoryFrom(6) give 5 + 11 = 16, the length that presets() returns. A wrong n
// makes the lists differ in size.
QStringList factoryFrom(int n)
{
    QStringList out;
    for (int i = n; i <= 16; ++i)
        out << QStringLiteral("101.100");
    return out;
}

QString fixture(const QString& name)
{
    return QStringLiteral(WD_PRESETS_FIXTURES "/") + name;
}

} // namespace

// Each test builds its own MainFixture, so nothing carries over between tests or data rows.
// FillPresets() starts a fill, and the test then drives it by hand with BandFillStep() or the
// scripted device's endSeek(). The call that completes the band also opens the confirmation, so
// its outcome can be checked on the very next line.
class TestPresetFill : public QObject
{
    Q_OBJECT
private slots:
    // On the simulated card, which only tells station or none: band order.
    void fillOnTheCard_data()
    {
        QTest::addColumn<QList<double>>("stations");
        // Expected texts are seven characters wide: frequencies below 100 MHz carry a leading
        // space, and a comparison without it fails.
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("fewer than sixteen")
            << QList<double>{88.3, 95.8, 101.1, 104.2, 107.3}
            << QStringList{" 88.300", " 95.800", "101.100", "104.200", "107.300"} + factoryFrom(6);
        // 99.50 and 99.55 sound on the same two steps: one station, between them.
        QTest::newRow("50 kHz apart are one")
            << QList<double>{99.5, 99.55} << QStringList{" 99.550"} + factoryFrom(2);
        QStringList first16;
        QList<double> twenty;
        // Twenty stations from 88.5 to 107.5, all inside the band. The first sixteen end at 103.5,
        // so 104.5 to 107.5 must find no button.
        for (int i = 0; i < 20; ++i) {
            twenty << 88.5 + i;
            if (i < 16) first16 << FrequencyText(88.5 + i);
        }
        QTest::newRow("more than sixteen: the first in band order") << twenty << first16;
    }
    void fillOnTheCard()
    {
        QFETCH(QList<double>, stations);
        QFETCH(QStringList, stored);
        MainFixture f(stations);
        // Stored before start() so that the window comes up on 95.000, a frequency the sweep
        // passes but does not end on. The last check can then tell a real return from a readout
        // left at the end of the band.
        f.store("LastFreq", " 95.000");
        TfrmMain& w = f.start();
        Confirmation c;
        c.answerWith(f.dialogs, Answer::ReplaceAll);
        // Taken after start(), so that writes made while the window comes up are not counted as
        // the fill's.
        const int writesBefore = f.settings.writeCount();
        QVERIFY(w.FillPresets());
        QVERIFY(w.ScanLight->Tag() != 0);
        QCOMPARE(w.ScanLight->FontColor(), w.LEDClock->PixelOn());
        // One sweep of the band at 100 kHz: 88.0 to 108.0.
        QCOMPARE(sweep(w), 201);
        // FillPresets() has already tuned 88.0 and step k moves on to 88.0 + 0.1 × k, so step 200
        // reaches 108.0 and step 201 closes the sweep. The box has been shown and answered within
        // that last step.
        QCOMPARE(c.shown, 1);
        QCOMPARE(presets(f), stored);
        // Buttons and Radio.Presets count from 1, the expected list from 0. A sweep yields no
        // names, so the stored names are empty and the hint is the bare frequency.
        for (int n = 1; n <= 16; ++n) {
            QCOMPARE(f.stored(QStringLiteral("PresetName%1").arg(n)).AsString(), QString());
            QCOMPARE(w.StereoButton(n)->Hint(), stored[n - 1]);
            QCOMPARE(w.Radio.Presets[size_t(n)], stored[n - 1]);
        }
        // The thirty-two values went to the store in one write.
        QCOMPARE(f.settings.writeCount(), writesBefore + 1);
        QCOMPARE(w.ScanLight->Tag(), 0);
        QCOMPARE(w.ScanLight->FontColor(), w.LEDClock->PixelOff());
        // Back where the radio was.
        QCOMPARE(w.LEDFreq->Caption(), QStringLiteral(" 95.000"));
    }

    void theReadoutFollowsTheSweep()
    {
        MainFixture f(QList<double>{});
        TfrmMain& w = f.start();
        w.FillPresets();
        // The start of the band is tuned by FillPresets() itself, before the first step; two steps
        // later the readout is 200 kHz further up.
        QCOMPARE(w.LEDFreq->Caption(), QStringLiteral(" 88.000"));
        w.BandFillStep();
        w.BandFillStep();
        QCOMPARE(w.LEDFreq->Caption(), QStringLiteral(" 88.200"));
        QCOMPARE(w.ScanLight->FontColor(), w.LEDClock->PixelOn());
    }

    void noStationChangesNothing()
    {
        MainFixture f(QList<double>{});
        TfrmMain& w = f.start();
        Confirmation c;
        c.answerWith(f.dialogs, Answer::ReplaceAll);
        const int writesBefore = f.settings.writeCount();
        w.FillPresets();
        sweep(w);
        // With nothing found there is no choice to offer: one message takes the place of the box,
        // and the store is not written even though the prepared answer is "Replace all".
        QCOMPARE(c.shown, 0);
        QCOMPARE(f.settings.writeCount(), writesBefore);
        // The size is checked first because a failed QCOMPARE leaves the test, which keeps
        // messages[0] from being read out of an empty list.
        QCOMPARE(f.dialogs.messages.size(), 1);
        QVERIFY(f.dialogs.messages[0].text.contains(QLatin1String("0 station(s) found")));
        QVERIFY(f.dialogs.messages[0].text.contains(QLatin1String("stay as they are")));
    }

    // A V4L2 radio with a meter: the sixteen strongest, in band order.
    void strongestSixteenWithAMeter()
    {
        MainFixture f;
        QList<double> stations;
        for (int i = 0; i < 20; ++i)
            stations << 88.5 + i;
        // Does not own the device: the unique_ptr goes to the caller of createTuner, and this
        // pointer is only a way to reach the script afterwards.
        TunerDeviceScript* script = nullptr;
        // Has to be set before start(), which is when the window creates its tuner.
        f.services.createTuner = [&] {
            auto t = std::make_unique<TunerDeviceScript>(stations);
            // Without a seek of its own the device is swept step by step, which is what lets
            // sweep() drive this test.
            t->caps.seeks = false;
            // 90.5, 94.5, 98.5 and 102.5 MHz come in weakest.
            t->signalAt = [](double mhz) {
                // Rounds to the nearest station, so the steps around a station share its strength:
                // 90.3 gives lround(1.8) = 2, the same as 90.5. Of i = 0 to 19, the values 2, 6,
                // 10 and 14 are weak; 18 would match too but for i < 16. Four weak ones out of
                // twenty leave exactly the sixteen to be kept.
                const int i = int(std::lround(mhz - 88.5));
                return i % 4 == 2 && i < 16 ? 20000 : 60000;
            };
            script = t.get();
            return t;
        };
        TfrmMain& w = f.start();
        QVERIFY(script);
        Confirmation c;
        c.answerWith(f.dialogs, Answer::ReplaceAll);
        w.FillPresets();
        sweep(w);
        QStringList expected;
        for (int i = 0; i < 20; ++i)
            if (!(i % 4 == 2 && i < 16)) expected << FrequencyText(88.5 + i);
        QCOMPARE(presets(f), expected);
        QVERIFY(c.leftOut.contains(QLatin1String("90.500 MHz: weaker than the 16 kept")));
    }

    // The device's own seek finds the stations; the sweep ends when it comes round.
    void byTheDevicesSeek()
    {
        MainFixture f;
        TunerDeviceScript* script = nullptr;
        f.services.createTuner = [&] {
            // The station list is empty because the finds come from endSeek() below, not from
            // listening at steps.
            auto t = std::make_unique<TunerDeviceScript>(QList<double>{});
            script = t.get();
            return t;
        };
        TfrmMain& w = f.start();
        Confirmation c;
        c.answerWith(f.dialogs, Answer::ReplaceAll);
        // Drops what start() asked of the device, so that the next comparison sees the fill's own
        // requests alone.
        script->asked.clear();
        w.FillPresets();
        QCOMPARE(script->asked, (QStringList{"tune 88.000", "seek up"}));
        script->endSeek(TTunerDevice::TSeekEnd::Found, 94.3);
        QCOMPARE(w.LEDFreq->Caption(), QStringLiteral(" 94.300"));
        QVERIFY(w.ScanLight->Tag() != 0);
        // Only 100 kHz above the last find, yet it gets a button of its own: finds of the device's
        // seek are not joined as neighbouring steps are.
        script->endSeek(TTunerDevice::TSeekEnd::Found, 94.4);
        script->endSeek(TTunerDevice::TSeekEnd::Found, 101.7);
        // Three finds alone do not end the fill; it goes on until a seek lands on 94.3 again,
        // below the last find of 101.7. That repeat is not stored twice.
        QCOMPARE(c.shown, 0);
        script->endSeek(TTunerDevice::TSeekEnd::Found, 94.3); // came round
        QCOMPARE(c.shown, 1);
        QCOMPARE(presets(f), QStringList({" 94.300", " 94.400", "101.700"}) + factoryFrom(4));
        QCOMPARE(w.ScanLight->Tag(), 0);
    }

    // A seek that does not move (vivid) hands over to the steps.
    void aSeekThatDoesNotMoveStepsOn()
    {
        MainFixture f;
        TunerDeviceScript* script = nullptr;
        f.services.createTuner = [&] {
            // The stations matter here, unlike in the seek test, because the steps that take over
            // have to hear them.
            auto t = std::make_unique<TunerDeviceScript>(QList<double>{95.0, 107.0});
            script = t.get();
            return t;
        };
        TfrmMain& w = f.start();
        Confirmation c;
        c.answerWith(f.dialogs, Answer::ReplaceAll);
        w.FillPresets();
        // The very first seek fails to move, so the steps cover the whole band from 88.0, and the
        // count is the full 201.
        script->endSeek(TTunerDevice::TSeekEnd::DidNotMove);
        QCOMPARE(sweep(w), 201);
        QCOMPARE(presets(f), QStringList({" 95.000", "107.000"}) + factoryFrom(3));
    }

    void theThreeAnswers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("stored");
        // Buttons 1 and 3 were stored by hand; 2 and 4 onwards are empty.
        QTest::newRow("replace all")
            << int(Answer::ReplaceAll)
            << QStringList{" 88.300", " 95.800", "104.200", "107.300"} + factoryFrom(5);
        // 95.8 is on button 3 already; the others go to the empty buttons in band order.
        QTest::newRow("only empty buttons")
            << int(Answer::OnlyEmpty)
            << QStringList{" 90.000", " 88.300", " 95.800", "104.200", "107.300"} + factoryFrom(6);
        // The expected list is what the test stores beforehand, 101.100 on button 2 included.
        QTest::newRow("cancel") << int(Answer::Cancel)
                                << QStringList{" 90.000", "101.100", " 95.800"} + factoryFrom(4);
    }
    void theThreeAnswers()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, stored);
        MainFixture f({88.3, 95.8, 104.2, 107.3});
        // A button that holds 101.100 counts as empty. That is why "only empty" puts 88.3 on
        // button 2, 104.2 on 4 and 107.3 on 5, while 90.0 and 95.8 stay on buttons 1 and 3.
        // "Replace all" gives up the 90.0.
        for (int n = 1; n <= 16; ++n)
            f.store(QStringLiteral("Preset%1").arg(n), QStringLiteral("101.100"));
        f.store("Preset1", " 90.000");
        f.store("Preset3", " 95.800");
        TfrmMain& w = f.start();
        Confirmation c;
        c.answerWith(f.dialogs, Answer(answer));
        w.FillPresets();
        sweep(w);
        QCOMPARE(c.shown, 1);
        // The box showed what "Replace all" would put where, whatever was chosen.
        QCOMPARE(c.replaceAll.mid(0, 5), (QStringList{"88.300 MHz", "95.800 MHz", "104.200 MHz",
                                                      "107.300 MHz", "(empty)"}));
        QCOMPARE(presets(f), stored);
    }

    // Whatever stops a scan stops the sweep: nothing is offered, nothing stored.
    void stoppedAsAScanIs_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("tune click") << 0;
        QTest::newRow("preset recall") << 1;
        QTest::newRow("scan button") << 2;
        QTest::newRow("digit key") << 3;
    }
    void stoppedAsAScanIs()
    {
        QFETCH(int, how);
        MainFixture f({88.3, 95.8});
        TfrmMain& w = f.start();
        Confirmation c;
        c.answerWith(f.dialogs, Answer::ReplaceAll);
        const int writesBefore = f.settings.writeCount();
        w.FillPresets();
        // Twenty steps bring the sweep to 90.0, past the station at 88.3. The stop therefore comes
        // when there is already something that could have been offered.
        for (int i = 0; i < 20; ++i)
            w.BandFillStep();
        switch (how) {
        case 0:
            w.btnTuneUpClick();
            break;
        case 1:
            w.StereoButton1Click(w.StereoButton(2));
            break;
        case 2:
            w.btnScanDownClick();
            break;
        case 3: {
            QChar k = QLatin1Char('0');
            w.FormKeyPress(k);
            k = QLatin1Char('3');
            w.FormKeyPress(k);
            break;
        }
        }
        QVERIFY(!w.BandFillRunning());
        // Taken after the stop, since the control used may itself have retuned. The sweep() that
        // follows should take no step, so the readout must not move again.
        const QString after = w.LEDFreq->Caption();
        sweep(w);
        QCOMPARE(c.shown, 0);
        QCOMPARE(f.settings.writeCount(), writesBefore);
        QCOMPARE(w.LEDFreq->Caption(), after);
        // A new fill starts afresh.
        QVERIFY(w.FillPresets());
        // The full 201 steps show that the new sweep starts at 88.0 and does not resume at 90.0.
        QCOMPARE(sweep(w), 201);
        QCOMPARE(c.shown, 1);
    }

    void aSecondFillWhileOneSweepsIsRefused()
    {
        MainFixture f(QList<double>{});
        TfrmMain& w = f.start();
        QVERIFY(w.FillPresets());
        w.BandFillStep();
        QVERIFY(!w.FillPresets());
        // Still 88.100: the refused call neither sent the running sweep back to 88.000 nor moved
        // it on.
        QCOMPARE(w.LEDFreq->Caption(), QStringLiteral(" 88.100"));
    }

    void importShowsNamesAndDropped()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        Confirmation c;
        c.answerWith(f.dialogs, Answer::ReplaceAll);
        QVERIFY(w.ImportPresets(fixture(QStringLiteral("bookmarks.csv"))));
        // 99.950 is rounded to the card's 25 kHz and kept.
        QCOMPARE(presets(f), QStringList({" 88.500", " 93.000", " 99.950"}) + factoryFrom(4));
        QCOMPARE(f.stored("PresetName2").AsString(), QStringLiteral("P4 Lyden av Norge"));
        // gqrx's other bookmarks are said, not imported.
        QVERIFY(c.leftOut.startsWith(QLatin1String("Calling channel (line 8, Narrow FM): not "
                                                   "wide FM\nMedium wave (line 9, AM)")));
        // The name is shown in the hint only. Radio.Presets keeps the plain frequency text, which
        // is what a recall needs.
        QCOMPARE(w.StereoButton(1)->Hint(), QStringLiteral(" 88.500 — NRK P1"));
        QCOMPARE(w.Radio.Presets[1], QStringLiteral(" 88.500"));
        // A named button still recalls its frequency.
        w.StereoButton1Click(w.StereoButton(1));
        QCOMPARE(w.LEDFreq->Caption(), QStringLiteral(" 88.500"));

        // The second import is confirmed by the same object, so shown goes on counting while
        // leftOut and replaceAll are those of the new box.
        c.answerWith(f.dialogs, Answer::ReplaceAll);
        QVERIFY(w.ImportPresets(fixture(QStringLiteral("xawtv.radio"))));
        QCOMPARE(f.stored("PresetName1").AsString(), QStringLiteral("Radio eins"));
        QCOMPARE(f.stored("Preset5").AsString(), QStringLiteral(" 94.300"));
    }

    void importDropsWhatTheBandCannotTake()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Frequency,Name\n87.5,Low\n95.5,A\n95.52,B\n120,High\n");
        // Closing writes out the buffered text; the import opens the file by its path and could
        // otherwise find it empty.
        file.close();
        Confirmation c;
        c.answerWith(f.dialogs, Answer::ReplaceAll);
        QVERIFY(w.ImportPresets(path));
        QCOMPARE(presets(f), QStringList{" 95.500"} + factoryFrom(2));
        QCOMPARE(c.leftOut, QStringLiteral("87.500 MHz Low (line 2): outside the band 88.000 to "
                                           "108.000 MHz\n95.520 MHz B (line 4): the same station "
                                           "as 95.500 MHz A\n120.000 MHz High (line 5): outside "
                                           "the band 88.000 to 108.000 MHz"));
    }

    void brokenImportsRaiseAndImportNothing_data()
    {
        QTest::addColumn<QString>("file");
        // A part of the message that must appear after the common beginning, so each row proves
        // its own reason for the refusal.
        QTest::addColumn<QString>("message");
        QTest::newRow("broken") << fixture(QStringLiteral("xawtv-broken.radio"))
                                << "(xawtv's radio): line 3:";
        QTest::newRow("unknown") << fixture(QStringLiteral("unknown.txt")) << ": line 1:";
        QTest::newRow("missing") << fixture(QStringLiteral("no-such-file.csv"))
                                 << "no-such-file.csv: ";
        QTest::newRow("too large") << QStringLiteral("large") << "too large";
        QTest::newRow("a device") << QStringLiteral("/dev/zero") << "not an ordinary file";
        QTest::newRow("a folder") << QStringLiteral("/") << "not an ordinary file";
        // Opened plainly, a pipe nobody writes to waits in open() for ever.
        QTest::newRow("a named pipe without a writer")
            << QStringLiteral("fifo") << "not an ordinary file";
    }
    void brokenImportsRaiseAndImportNothing()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        // Made before the import and removed when the test returns. The rows "large" and "fifo"
        // are mere markers, replaced below by paths in this folder.
        QTemporaryDir dir;
        if (file == QLatin1String("large")) {
            file = dir.filePath(QStringLiteral("large.csv"));
            QFile big(file);
            QVERIFY(big.open(QIODevice::WriteOnly));
            const QByteArray line = "95.8,Name\n";
            // The line is 10 bytes long, so 1048576 / 10 + 1 = 104858 lines make 1048580 bytes,
            // just 4 over 1 MiB. The file object ends with this block, which flushes and closes it
            // before the import.
            for (int i = 0; i < (1 << 20) / line.size() + 1; ++i)
                big.write(line);
        }
        if (file == QLatin1String("fifo")) {
            file = dir.filePath(QStringLiteral("fifo"));
            // Only the pipe's name is created and neither end is opened, so an import that opened
            // it for plain reading would block.
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        }
        MainFixture f;
        TfrmMain& w = f.start();
        Confirmation c;
        c.answerWith(f.dialogs, Answer::ReplaceAll);
        const int writesBefore = f.settings.writeCount();
        try {
            w.ImportPresets(file);
            // QFAIL records the failure and returns without throwing, so the handler below cannot
            // swallow it.
            QFAIL("no exception");
        } catch (const Exception& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Cannot import presets from ")),
                     qPrintable(e.message()));
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        QCOMPARE(c.shown, 0);
        QCOMPARE(f.settings.writeCount(), writesBefore);
    }

    // Export, then import with "Replace all": every button as it was, name and all.
    void exportImportRoundTripChangesNothing()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        Confirmation c;
        c.answerWith(f.dialogs, Answer::ReplaceAll);
        QVERIFY(w.ImportPresets(fixture(QStringLiteral("wavedeck.csv"))));
        // 107.300 stays on button 5 although 3 and 4 hold 101.100. The places matter: closing the
        // gap on the way out or in would break the comparison of the store below.
        QCOMPARE(presets(f), QStringList({" 88.300", " 95.800", "101.100", "101.100", "107.300"}) +
                                 factoryFrom(6));
        QStringList before;
        for (int n = 1; n <= 16; ++n)
            before << w.StereoButton(n)->Hint();
        // The comma and the quotation marks in this name are characters that CSV has to quote, so
        // the round trip tests the quoting too.
        QCOMPARE(before[1], QStringLiteral(" 95.800 — Jazz, Blues and \"More\""));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("presets.csv"));
        w.ExportPresets(path);
        // The whole key is compared, not just the presets, so a change to another value under it
        // would show as well.
        const auto storedBefore = f.settings.key(MainFixture::kKey);
        QVERIFY(w.ImportPresets(path));
        QCOMPARE(f.settings.key(MainFixture::kKey), storedBefore);
        for (int n = 1; n <= 16; ++n)
            QCOMPARE(w.StereoButton(n)->Hint(), before[n - 1]);
        // A second export must match the first byte for byte, which also catches differences in
        // the file that the import would smooth over.
        const QString again = dir.filePath(QStringLiteral("again.csv"));
        w.ExportPresets(again);
        QFile a(path), b(again);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(b.readAll(), a.readAll());
    }

    void exportThatCannotWriteRaises()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        // Files cannot be created at will under /proc, even by root, so the export fails whatever
        // rights the tests run with.
        QVERIFY_THROWS_EXCEPTION(Exception, w.ExportPresets(QStringLiteral("/proc/no/such.csv")));
    }

    void menuCommandsAskForTheFile()
    {
        MainFixture f;
        TfrmMain& w = f.start();
        QTemporaryDir dir;
        // The name the fake file chooser hands back. The import below gets the same one and so
        // reads the file just exported.
        f.dialogs.nextFileName = dir.filePath(QStringLiteral("out.csv"));
        w.mnuExportPresets->Click();
        QVERIFY(QFile::exists(f.dialogs.nextFileName));
        Confirmation c;
        c.answerWith(f.dialogs, Answer::Cancel);
        w.mnuImportPresets->Click();
        QCOMPARE(f.dialogs.fileChoosers, (QStringList{"Export presets", "Import presets"}));
        // Nothing to import from the factory presets: all sixteen are empty.
        QCOMPARE(c.shown, 0);
        // With the name cleared the chooser is still asked, which makes three requests in all.
        f.dialogs.nextFileName.clear();
        w.mnuImportPresets->Click();
        QCOMPARE(f.dialogs.fileChoosers.size(), 3);
        w.mnuFillPresets->Click();
        QVERIFY(w.BandFillRunning());
    }
};

// Provides main() and the application object the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPresetFill)
#include "tst_presetfill.moc"
