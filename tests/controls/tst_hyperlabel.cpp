/*
 * Checks that the label takes one colour while the pointer is over it and another when it is not,
 * that it draws its clock in that colour alone, and that it reports clicks. The colour tests send
 * enter and leave events straight to the label; the click test needs a shown window, because Mouse
 * works through the window's handle.
 */
#include "ControlsTestSupport.h"
#include "controls/HyperLabel.h"

#include <QEnterEvent>
#include <QSignalSpy>

using namespace testsupport;

namespace
{

// Stands in for the pointer: the event goes directly to the widget, so the label need not be
// shown.
void Enter(QWidget* w)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(w, &enter);
}

void Leave(QWidget* w)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w, &leave);
}

} // namespace

class TestHyperLabel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UseTestPalette(); }

    void colourFollowsThePointer()
    {
        THyperLabel label;
        label.setColorLeave(TColor(0x4D0000));
        QCOMPARE(label.FontColor(), TColor(0x4D0000));
        // Setting the colour of the state the label is not in only stores it; it shows at the next
        // enter or leave. Setting the colour of the current state shows at once.
        label.setColorEnter(clBlue);
        QCOMPARE(label.FontColor(), TColor(0x4D0000));

        Enter(&label);
        QCOMPARE(label.FontColor(), clBlue);
        label.setColorLeave(clLime);
        QCOMPARE(label.FontColor(), clBlue);
        label.setColorEnter(clRed);
        QCOMPARE(label.FontColor(), clRed);

        Leave(&label);
        QCOMPARE(label.FontColor(), clLime);
        QCOMPARE(label.ColorEnter(), clRed);
        QCOMPARE(label.ColorLeave(), clLime);
    }

    // The clock face is drawn in the current colour only; the rest shows the panel beneath.
    void drawsTheClockInItsColour()
    {
        QWidget panel;
        panel.setAutoFillBackground(true);
        QPalette black = panel.palette();
        black.setColor(QPalette::Window, Qt::black);
        panel.setPalette(black);
        panel.resize(20, 20);
        auto* label = new THyperLabel(&panel);
        label->setGeometry(0, 0, 13, 16);
        label->setColorLeave(clLime);

        const QImage image = Render(&panel);
        int ink = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                const QColor c = Pixel(image, x, y);
                // Black is the panel beneath. Any other pixel must be pure lime, so a single
                // blended edge pixel would fail the test.
                if (c == QColor(Qt::black)) continue;
                QCOMPARE(c, QColor(0, 255, 0));
                QVERIFY(x < 13 && y < 16);
                ++ink;
            }
        }
        QVERIFY(ink >= 30);

        label->setColorLeave(clRed);
        const QImage red = Render(&panel);
        // Red must appear exactly where lime did: a new colour may not move or change the shape.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 13; ++x)
                QCOMPARE(Pixel(red, x, y) == QColor(255, 0, 0),
                         Pixel(image, x, y) == QColor(0, 255, 0));
    }

    void handCursorAndClick()
    {
        Stage stage;
        auto* label = new THyperLabel(&stage);
        label->setGeometry(141, 6, 13, 16);
        QVERIFY(stage.showAndWait());
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
        QSignalSpy clicks(label, &THyperLabel::OnClick);
        Mouse mouse(label);
        mouse.click(QPoint(6, 8));
        QCOMPARE(clicks.count(), 1);
        // Neither of these may count: the wrong button, and a press released at x 40, outside the
        // label's width of 13.
        mouse.click(QPoint(6, 8), Qt::RightButton);
        mouse.press(QPoint(6, 8));
        mouse.move(QPoint(40, 8));
        mouse.release(QPoint(40, 8));
        QCOMPARE(clicks.count(), 1);
    }
};

QTEST_MAIN(TestHyperLabel)
#include "tst_hyperlabel.moc"
