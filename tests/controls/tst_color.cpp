/*
 * Checks how colour numbers turn into RGB values and into QColor and back. A plain colour holds
 * red in its low byte and blue in its third, while a system colour is an index looked up in the
 * application palette. The test palette is therefore set before the first test, and a test that
 * replaces it has to put it back.
 */
#include "ControlsTestSupport.h"
#include "controls/Color.h"

using namespace testsupport;

class TestColor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UseTestPalette(); }

    void resolvesToRgb_data()
    {
        QTest::addColumn<TColor>("color");
        QTest::addColumn<TColor>("rgb");
        QTest::newRow("lime") << clLime << TColor(0x00FF00);
        QTest::newRow("plain value unchanged") << TColor(0x123456) << TColor(0x123456);
        QTest::newRow("top byte without the system bit")
            << TColor(0x01123456) << TColor(0x01123456);
        QTest::newRow("window frame") << clWindowFrame << TColor(0x000000);
        QTest::newRow("button face") << clBtnFace << TColor(0xC0C0C0);
        QTest::newRow("button shadow") << clBtnShadow << TColor(0x808080);
        QTest::newRow("button highlight") << clBtnHighlight << TColor(0xFFFFFF);
        // The palette holds QColor(16, 0, 64): 16 is 0x10 in the low byte, 64 is 0x40 in the
        // third.
        QTest::newRow("window text, blue in the top byte") << clWindowText << TColor(0x400010);
        QTest::newRow("unknown index") << TColor(0x800000FF) << TColor(0);
    }

    void resolvesToRgb()
    {
        QFETCH(TColor, color);
        QFETCH(TColor, rgb);
        QCOMPARE(ColorToRGB(color), rgb);
    }

    void followsTheApplicationPalette()
    {
        QPalette p = TestPalette();
        p.setColor(QPalette::Button, QColor(10, 20, 30));
        QApplication::setPalette(p);
        // 10, 20, 30 are 0x0A, 0x14, 0x1E, with red lowest. The new value shows at once, so no
        // earlier result is kept.
        QCOMPARE(ColorToRGB(clBtnFace), TColor(0x1E140A));
        UseTestPalette();
        QCOMPARE(ColorToRGB(clBtnFace), TColor(0xC0C0C0));
    }

    void convertsToAndFromQColor_data()
    {
        QTest::addColumn<TColor>("color");
        QTest::addColumn<QColor>("qcolor");
        QTest::newRow("red is the low byte") << clRed << QColor(255, 0, 0);
        QTest::newRow("blue is the high byte") << clBlue << QColor(0, 0, 255);
        QTest::newRow("maroon") << clMaroon << QColor(128, 0, 0);
        // 0x4D, 0x39 and 0x27 are 77, 57 and 39, read from the low byte up.
        QTest::newRow("mixed") << TColor(0x27394D) << QColor(77, 57, 39);
    }

    void convertsToAndFromQColor()
    {
        QFETCH(TColor, color);
        QFETCH(QColor, qcolor);
        QCOMPARE(ColorToQColor(color), qcolor);
        QCOMPARE(QColorToColor(qcolor), color);
    }

    void systemColourConvertsThroughThePalette()
    {
        // Tested one way only, as a QColor no longer tells which index it came from.
        QCOMPARE(ColorToQColor(clBtnShadow), Shadow());
        QCOMPARE(QColorToColor(QColor::fromHsv(0, 255, 255)), clRed);
    }
};

QTEST_MAIN(TestColor)
#include "tst_color.moc"
