/*
 * Tests the TLCDLabel widget from outside: its fixed size, the limits on its settings, its
 * rendered pixels, the area it repaints after a write, and its mouse signals. Expected pixels and
 * regions come from lcd::Layout and lcd::GlyphOf, so the label is checked against the same
 * geometry that the font functions define. The repaint tests show the label on a Stage and flush
 * the first paints before attaching a PaintRecorder, then write once, flush again and unite the
 * recorded regions. Each test builds its own label, so only the palette is shared.
 */
#include "ControlsTestSupport.h"
#include "controls/LCD_Lab.h"
#include "controls/LcdFont.h"

#include <QSignalSpy>

using namespace testsupport;

class TestLcdLabel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot once before the other tests, so the palette is set before a label is
    // created.
    void initTestCase() { UseTestPalette(); }

    void sizeFollowsCellsAndSpacing_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<QSize>("size");
        QTest::newRow("clock and frequency") << 11 << 1 << QSize(123, 17);
        QTest::newRow("step") << 5 << 0 << QSize(37, 11);
    }

    void sizeFollowsCellsAndSpacing()
    {
        QFETCH(int, cells);
        QFETCH(int, spacing);
        QFETCH(QSize, size);
        TLCDLabel led;
        led.setTextLength(cells);
        led.setPixelSpacing(spacing);
        QCOMPARE(led.size(), size);
        // Minimum and maximum both equal the size, so the label is fixed and a layout cannot
        // stretch it. Both setters have to update all three.
        QCOMPARE(led.minimumSize(), size);
        QCOMPARE(led.maximumSize(), size);
    }

    void badSettingsAreClamped()
    {
        TLCDLabel led;
        // An expected warning must be announced before the call that raises it. Qt Test also fails
        // the test if the message never arrives, so this checks the warning as well as hiding it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("spacing"));
        led.setPixelSpacing(3);
        QCOMPARE(led.PixelSpacing(), 1);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cells"));
        led.setTextLength(0);
        QCOMPARE(led.TextLength(), 1);
        // One cell with spacing 1: 2 + 9 + 2 = 13 wide and 2 + 13 + 2 = 17 high. The size thus
        // follows the clamped values, not the rejected ones.
        QCOMPARE(led.size(), QSize(13, 17));
    }

    // Caption keeps the text as written, even the part that has no cell to show it; just the limit
    // of 255 characters shortens it. Reading a caption back therefore does not tell what is
    // visible.
    void captionReadsBackAsWritten_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("read");
        QTest::newRow("leading blank") << " 88.700"
                                       << " 88.700";
        QTest::newRow("unformatted stored text") << "  101.1x "
                                                 << "  101.1x ";
        QTest::newRow("past the cells") << "01:01:01 PM and more"
                                        << "01:01:01 PM and more";
        QTest::newRow("255 characters") << QString(255, u'7') << QString(255, u'7');
        QTest::newRow("256 characters cut") << QString(256, u'7') << QString(255, u'7');
    }

    void captionReadsBackAsWritten()
    {
        QFETCH(QString, written);
        QFETCH(QString, read);
        TLCDLabel led;
        // The warning is expected for the overlong row alone. Announcing it for the others would
        // fail them, because it would never come.
        if (written.size() > 255) QTest::ignoreMessage(QtWarningMsg, QRegularExpression("255"));
        led.setCaption(written);
        QCOMPARE(led.Caption(), read);
    }

    // TColor holds red in its lowest byte and blue in the third, the reverse of the usual RGB
    // notation: 0x004D00 is green 77, and 0x4D0000 is blue 77. The system colour row checks that
    // palette entries are resolved too.
    void rendersLitAndUnlitDots_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<QString>("text");
        QTest::addColumn<TColor>("on");
        QTest::addColumn<TColor>("off");
        QTest::addColumn<QColor>("onSeen");
        QTest::addColumn<QColor>("offSeen");
        QTest::newRow("clock") << 11 << 1 << "12:05 PM" << clLime << TColor(0x004D00)
                               << QColor(0, 255, 0) << QColor(0, 77, 0);
        QTest::newRow("step packed") << 5 << 0 << "0.025" << clBlue << TColor(0x4D0000)
                                     << QColor(0, 0, 255) << QColor(0, 0, 77);
        QTest::newRow("system colour lit")
            << 11 << 1 << "AM PM" << clBtnHighlight << clBtnShadow << Highlight() << Shadow();
        QTest::newRow("cut after last cell")
            << 5 << 0 << "0.1007" << clLime << clGreen << QColor(0, 255, 0) << QColor(0, 128, 0);
    }

    // Each dot position shows the lit colour exactly where the glyph has a dot, the unlit colour
    // elsewhere; every other pixel is the black background.
    void rendersLitAndUnlitDots()
    {
        QFETCH(int, cells);
        QFETCH(int, spacing);
        QFETCH(QString, text);
        QFETCH(TColor, on);
        QFETCH(TColor, off);
        QFETCH(QColor, onSeen);
        QFETCH(QColor, offSeen);

        TLCDLabel led;
        led.setTextLength(cells);
        led.setPixelSpacing(spacing);
        led.setPixelOn(on);
        led.setPixelOff(off);
        led.setCaption(text);
        const QImage image = Render(&led);

        const lcd::Layout layout(cells, spacing);
        QHash<QPoint, QColor> dots;
        // Both calls are needed: left() cuts text that is too long, and leftJustified() pads short
        // text but does not cut by default. Without the padding, shown.at(cell) would run past the
        // end.
        const QString shown = text.left(cells).leftJustified(cells);
        for (int cell = 0; cell < cells; ++cell) {
            const lcd::Glyph& g = lcd::GlyphOf(shown.at(cell));
            for (int row = 0; row < 7; ++row)
                for (int column = 0; column < 5; ++column)
                    dots.insert(layout.dotPos(cell, column, row),
                                lcd::DotLit(g, column, row) ? onSeen : offSeen);
        }
        // Each cell has 5 * 7 = 35 dots. A smaller hash would mean that two dots fell on the same
        // pixel and one had overwritten the other.
        QCOMPARE(dots.size(), cells * 35);
        int lit = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Pixels that are not a dot position are missing from the hash and fall back to
                // black, so gaps and margins are checked by the same comparison.
                const QColor want = dots.value(QPoint(x, y), QColor(Qt::black));
                QCOMPARE(Pixel(image, x, y), want);
                lit += want == onSeen;
            }
        }
        // Guards against a row whose text lights nothing, which would pass without testing the lit
        // colour.
        QVERIFY(lit > 0);
    }

    // Regions are in the label's own coordinates; its position on the stage does not count. Cell 4
    // of the clock starts at 2 + 4 * 11 = 46, hence the rectangle at 46, 2 for the changed minute.
    // These rows rely on a new label having 11 cells and spacing 1.
    void textWritesRepaintOnlyChangedCells_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QRegion>("painted");

        const lcd::Layout clock(11, 1);
        QTest::newRow("same text") << "12:05 PM"
                                   << "12:05 PM" << QRegion();
        QTest::newRow("one minute") << "12:05 PM"
                                    << "12:06 PM" << QRegion(46, 2, 9, 13);
        QTest::newRow("hour rolls over") << "12:59 PM"
                                         << "01:00 PM"
                                         << (QRegion(clock.cellRect(0)) + clock.cellRect(1) +
                                             clock.cellRect(3) + clock.cellRect(4));
        QTest::newRow("only past the last cell") << "01:01:01 PM"
                                                 << "01:01:01 PM!" << QRegion();
        QTest::newRow("trailing blank") << "12:05 PM"
                                        << "12:05 PM " << QRegion();
    }

    void textWritesRepaintOnlyChangedCells()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QRegion, painted);

        Stage stage;
        auto* led = new TLCDLabel(&stage);
        led->move(3, 3);
        led->setCaption(before);
        QVERIFY(stage.showAndWait());
        // The paints caused by showing the label must be done before recording starts, or they
        // would count as results of the caption write.
        QVERIFY(stage.flushPaints());
        PaintRecorder paints(led);

        led->setCaption(after);
        QCOMPARE(led->Caption(), after);
        // The new caption can be read at once, but painting is only scheduled: nothing may be
        // recorded until the events are flushed.
        QVERIFY(paints.regions.isEmpty());
        QVERIFY(stage.flushPaints());
        QRegion seen;
        for (const QRegion& r : paints.regions)
            seen += r;
        QCOMPARE(seen, painted);
        // The united region alone could not tell no paint from a paint with an empty region, so
        // the presence of paints is compared too.
        QCOMPARE(paints.regions.isEmpty(), painted.isEmpty());
    }

    // The same-colour rows repeat the values that the test sets before showing the label, so they
    // expect no paint. A real change affects dots in every cell and must repaint the whole
    // rectangle.
    void colourWritesRepaintEverything_data()
    {
        QTest::addColumn<bool>("lit");
        QTest::addColumn<TColor>("color");
        QTest::addColumn<bool>("repaints");
        QTest::newRow("new lit colour") << true << TColor(0x123456) << true;
        QTest::newRow("new unlit colour") << false << TColor(0x123456) << true;
        QTest::newRow("same lit colour") << true << clLime << false;
        QTest::newRow("same unlit colour") << false << clGreen << false;
    }

    void colourWritesRepaintEverything()
    {
        QFETCH(bool, lit);
        QFETCH(TColor, color);
        QFETCH(bool, repaints);

        Stage stage;
        auto* led = new TLCDLabel(&stage);
        led->setPixelOn(clLime);
        led->setPixelOff(clGreen);
        led->setCaption(QStringLiteral("101.100"));
        QVERIFY(stage.showAndWait());
        QVERIFY(stage.flushPaints());
        PaintRecorder paints(led);

        if (lit)
            led->setPixelOn(color);
        else
            led->setPixelOff(color);
        QCOMPARE(lit ? led->PixelOn() : led->PixelOff(), color);
        QVERIFY(stage.flushPaints());
        QRegion seen;
        for (const QRegion& r : paints.regions)
            seen += r;
        QCOMPARE(seen, repaints ? QRegion(led->rect()) : QRegion());
    }

    // A press is reported for both buttons with its position and modifiers, while a click needs
    // the left button released inside the label.
    void mouseSignals()
    {
        Stage stage;
        auto* led = new TLCDLabel(&stage);
        led->move(3, 20);
        QVERIFY(stage.showAndWait());
        QStringList log;
        connect(led, &TLCDLabel::OnMouseDown,
                [&](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint p) {
                    log << QStringLiteral("down %1 %2 %3,%4")
                               .arg(b == Qt::LeftButton ? "L" : "R")
                               .arg(m & Qt::ShiftModifier ? "shift" : "-")
                               .arg(p.x())
                               .arg(p.y());
                });
        connect(led, &TLCDLabel::OnClick, [&] { log << QStringLiteral("click"); });
        Mouse mouse(led);

        mouse.click(QPoint(10, 5));
        QCOMPARE(log, (QStringList{"down L - 10,5", "click"}));
        log.clear();
        mouse.press(QPoint(4, 4), Qt::LeftButton, Qt::ShiftModifier);
        mouse.release(QPoint(4, 4), Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(log, (QStringList{"down L shift 4,4", "click"}));
        log.clear();
        mouse.click(QPoint(10, 5), Qt::RightButton);
        QCOMPARE(log, (QStringList{"down R - 10,5"}));
        log.clear();
        mouse.press(QPoint(10, 5));
        // x = 200 lies outside the label, which is 123 pixels wide with its default settings, so
        // the release ends the press without a click.
        mouse.move(QPoint(200, 5));
        mouse.release(QPoint(200, 5));
        QCOMPARE(log, (QStringList{"down L - 10,5"}));
        log.clear();
        mouse.doubleClick(QPoint(10, 5));
        // The second press of a double click is reported as an ordinary press, but its release
        // gives no second click.
        QCOMPARE(log, (QStringList{"down L - 10,5", "click", "down L - 10,5"}));
    }
};

// Widgets need an application object, which this main creates before the tests run.
QTEST_MAIN(TestLcdLabel)
#include "tst_lcdlabel.moc"
