/*
 * Tests TSpeedButton as a user meets it: a press arms it, dragging out and back changes its
 * pressed look, and a release inside emits OnClick. Other tests render it to check that the frame
 * appears on hover or press, and that the pictures differ and turn grey when disabled. Frame
 * colours are read from an image of the parent, because a flat button must blend into the panel
 * around it.
 */
#include "ControlsTestSupport.h"
#include "controls/SpeedButton.h"

#include <QEnterEvent>
#include <QSignalSpy>

using namespace testsupport;

namespace
{

// The button's outermost ring of pixels, seen on its parent.
QList<QColor> Ring(const QImage& image, QRect r)
{
    // The first loop takes both full rows, corners included, so the second skips the top and
    // bottom row and no pixel is listed twice. For 25 by 25 pixels that is 2 * 25 + 2 * 23 = 96
    // entries.
    QList<QColor> ring;
    for (int x = r.left(); x <= r.right(); ++x)
        ring << Pixel(image, x, r.top()) << Pixel(image, x, r.bottom());
    for (int y = r.top() + 1; y < r.bottom(); ++y)
        ring << Pixel(image, r.left(), y) << Pixel(image, r.right(), y);
    return ring;
}

} // namespace

class TestSpeedButton : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UseTestPalette(); }

    // The button is 25 pixels square, so 24, 24 is its last pixel and x = 25 is the first one
    // outside.
    void clicksOnReleaseInside_data()
    {
        QTest::addColumn<QPoint>("releaseAt");
        QTest::addColumn<int>("clicks");
        QTest::newRow("inside") << QPoint(12, 12) << 1;
        QTest::newRow("last pixel") << QPoint(24, 24) << 1;
        QTest::newRow("outside") << QPoint(25, 12) << 0;
    }

    void clicksOnReleaseInside()
    {
        QFETCH(QPoint, releaseAt);
        QFETCH(int, clicks);
        Stage stage;
        auto* b = new TSpeedButton(TGlyphKind::Speaker, &stage);
        b->move(2, 8);
        QVERIFY(stage.showAndWait());
        QSignalSpy clicked(b, &TSpeedButton::OnClick);
        Mouse mouse(b);
        mouse.press(QPoint(12, 12));
        QVERIFY(b->Pressed());
        QCOMPARE(clicked.count(), 0);
        mouse.move(releaseAt);
        // While the mouse button is held, Pressed follows the pointer. The same column serves both
        // checks, since a click is due exactly when the release point is inside.
        QCOMPARE(b->Pressed(), clicks == 1);
        mouse.release(releaseAt);
        QCOMPARE(clicked.count(), clicks);
        QVERIFY(!b->Pressed());
    }

    void clickEmits()
    {
        TSpeedButton b(TGlyphKind::Power);
        QSignalSpy clicked(&b, &TSpeedButton::OnClick);
        b.Click();
        QCOMPARE(clicked.count(), 1);
    }

    // Flat until hovered: the ring shows the panel; hovered it is raised, pressed sunken.
    void frameShowsOnlyWhenHoveredOrPressed()
    {
        Stage stage;
        auto* b = new TSpeedButton(TGlyphKind::Power, &stage);
        b->move(32, 8);
        QVERIFY(stage.showAndWait());
        const QRect r = b->geometry();
        for (const QColor& c : Ring(Render(&stage), r))
            QCOMPARE(c, Face());

        // Hovering is simulated by sending the enter event directly, so the result does not depend
        // on where the real pointer is.
        QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), b->mapToGlobal(QPointF(3, 3)));
        QCoreApplication::sendEvent(b, &enter);
        QImage hovered = Render(&stage);
        // Light at the top left with shadow at the bottom right looks raised; the pressed check
        // expects the two swapped.
        QCOMPARE(Pixel(hovered, r.left(), r.top()), Highlight());
        QCOMPARE(Pixel(hovered, r.right(), r.bottom()), Shadow());

        Mouse mouse(b);
        mouse.press(QPoint(12, 12));
        QImage pressed = Render(&stage);
        QCOMPARE(Pixel(pressed, r.left(), r.top()), Shadow());
        QCOMPARE(Pixel(pressed, r.right(), r.bottom()), Highlight());
        mouse.release(QPoint(12, 12));
    }

    void picturesDiffer()
    {
        TSpeedButton speaker(TGlyphKind::Speaker);
        TSpeedButton power(TGlyphKind::Power);
        QCOMPARE(speaker.size(), QSize(25, 25));
        QVERIFY(Render(&speaker) != Render(&power));
        speaker.setEnabled(false);
        const QImage grey = Render(&speaker);
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 25; ++x) {
                // A disabled picture may use just these three palette colours. One leftover pixel
                // of the coloured picture fails the test.
                const QColor c = Pixel(grey, x, y);
                QVERIFY(c == Shadow() || c == Highlight() || c == Face());
            }
    }
};

QTEST_MAIN(TestSpeedButton)
#include "tst_speedbutton.moc"
