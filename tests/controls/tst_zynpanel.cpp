/*
 * Checks where a TZYNPanel lets mouse presses through and how it paints its two bevels. For
 * presses, each row compares HitTest with what a real press does, counted by a window lying under
 * the panel. A transparent panel keeps a press only where a visible, enabled child that accepts
 * the mouse lies; an opaque one keeps them all. For bevels, the panel is rendered to an image and
 * sampled ring by ring from the edge inwards.
 */
#include "ControlsTestSupport.h"
#include "appbar/form/ZYNPanel.h"
#include "controls/Stereo.h"

#include <QLabel>
#include <QMouseEvent>

using namespace testsupport;

namespace
{

using Bevel = TZYNPanel::TPanelBevel;

// Stands for the bar's window beneath the panels: it takes every press that reaches it.
class Window : public Stage
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Counts presses only, so a release that reaches the window leaves the number unchanged.
        ++presses;
        event->accept();
    }
};

// The panel owns the label. It is returned so that a caller can disable it, hide it or make it
// ignore the mouse.
QLabel* AddLabel(TZYNPanel* panel, QRect geometry)
{
    auto* label = new QLabel(QStringLiteral("St"), panel);
    label->setGeometry(geometry);
    return label;
}

} // namespace

class TestZYNPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UseTestPalette(); }

    void defaults()
    {
        TZYNPanel panel;
        QVERIFY(panel.Transparent());
        QCOMPARE(panel.BevelOuter(), Bevel::bvRaised);
        QCOMPARE(panel.BevelInner(), Bevel::bvNone);
        QCOMPARE(panel.Color(), clBtnFace);
    }

    void pressesFallThroughEmptyAreas_data()
    {
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("hit");
        QTest::addColumn<bool>("windowGetsPress");

        // Held as int because the "hit" column and its QFETCH are int, and Qt Test insists that
        // the types match.
        const int through = TZYNPanel::HTTRANSPARENT;
        const int client = TZYNPanel::HTCLIENT;
        QTest::newRow("empty area") << true << QPoint(190, 30) << through << true;
        QTest::newRow("label keeps its click") << true << QPoint(10, 10) << client << false;
        // The label starts at (5, 5) and is 20 by 15, so it covers columns 5 to 24 and rows 5 to
        // 19. Column 25 in the next row is the first one outside.
        QTest::newRow("label's last pixel") << true << QPoint(24, 19) << client << false;
        QTest::newRow("just past the label") << true << QPoint(25, 19) << through << true;
        QTest::newRow("disabled label") << true << QPoint(45, 10) << through << true;
        QTest::newRow("hidden label") << true << QPoint(75, 10) << through << true;
        QTest::newRow("preset button") << true << QPoint(105, 10) << client << false;
        QTest::newRow("mouse-transparent label") << true << QPoint(135, 10) << through << true;
        QTest::newRow("opaque panel, empty area") << false << QPoint(190, 30) << client << false;
        // The disabled label does not take the press, but the opaque panel behind it does, so the
        // window still sees nothing.
        QTest::newRow("opaque panel, disabled label") << false << QPoint(45, 10) << client << false;
    }

    void pressesFallThroughEmptyAreas()
    {
        QFETCH(bool, transparent);
        QFETCH(QPoint, at);
        QFETCH(int, hit);
        QFETCH(bool, windowGetsPress);

        Window window;
        auto* panel = new TZYNPanel(&window);
        panel->setGeometry(10, 10, 200, 40);
        panel->setTransparent(transparent);
        AddLabel(panel, QRect(5, 5, 20, 15));
        AddLabel(panel, QRect(40, 5, 20, 15))->setEnabled(false);
        // An explicit hide holds when the window is shown later; a label merely not shown yet
        // would appear with its parent.
        AddLabel(panel, QRect(70, 5, 20, 15))->hide();
        (new TStereoButton(panel))->setGeometry(100, 5, 23, 17);
        AddLabel(panel, QRect(130, 5, 20, 15))->setAttribute(Qt::WA_TransparentForMouseEvents);
        QVERIFY(window.showAndWait());

        QCOMPARE(panel->HitTest(at), hit);
        Mouse mouse(panel);
        mouse.press(at);
        QCOMPARE(window.presses, windowGetsPress ? 1 : 0);
        mouse.release(at);
        // The release must not reach the window as a second press.
        QCOMPARE(window.presses, windowGetsPress ? 1 : 0);
    }

    void transparentWriteTakesEffect()
    {
        TZYNPanel panel;
        panel.resize(50, 20);
        // A new panel is transparent, so false is written first; writing true first would change
        // nothing and prove nothing.
        panel.setTransparent(false);
        QCOMPARE(panel.HitTest(QPoint(5, 5)), TZYNPanel::HTCLIENT);
        panel.setTransparent(true);
        QCOMPARE(panel.HitTest(QPoint(5, 5)), TZYNPanel::HTTRANSPARENT);
    }

    // Each list gives the colours from the edge inwards. A raised bevel has highlight at the top
    // left and shadow at the bottom right, and a lowered one swaps them. A bevel of bvNone takes
    // up no ring, so a lone inner bevel is drawn at the very edge, in ring 0.
    void bevels_data()
    {
        QTest::addColumn<Bevel>("outer");
        QTest::addColumn<Bevel>("inner");
        QTest::addColumn<QList<QColor>>("topLeft");     // ring 0, ring 1, then the fill
        QTest::addColumn<QList<QColor>>("bottomRight"); // same rings

        const QColor fill(0, 0, 0);
        QTest::newRow("display: inner lowered only")
            << Bevel::bvNone << Bevel::bvLowered << QList<QColor>{Shadow(), fill, fill}
            << QList<QColor>{Highlight(), fill, fill};
        QTest::newRow("no bevels")
            << Bevel::bvNone << Bevel::bvNone << QList<QColor>{fill, fill, fill}
            << QList<QColor>{fill, fill, fill};
        QTest::newRow("outer raised")
            << Bevel::bvRaised << Bevel::bvNone << QList<QColor>{Highlight(), fill, fill}
            << QList<QColor>{Shadow(), fill, fill};
        QTest::newRow("raised around lowered")
            << Bevel::bvRaised << Bevel::bvLowered << QList<QColor>{Highlight(), Shadow(), fill}
            << QList<QColor>{Shadow(), Highlight(), fill};
    }

    // Top row and left column in one colour, right column and bottom row (with the top-right
    // and bottom-left corners) in the other.
    void bevels()
    {
        QFETCH(Bevel, outer);
        QFETCH(Bevel, inner);
        QFETCH(QList<QColor>, topLeft);
        QFETCH(QList<QColor>, bottomRight);

        TZYNPanel panel;
        panel.resize(221, 41);
        // Must be the same colour as "fill" in the data rows.
        panel.setColor(clBlack);
        panel.setBevelOuter(outer);
        panel.setBevelInner(inner);
        const QImage image = Render(&panel);
        // Last column and row of the 221 by 41 image.
        const int r = 220, b = 40;
        for (int ring = 0; ring < 3; ++ring) {
            const int lo = ring;
            QCOMPARE(Pixel(image, lo, lo), topLeft[ring]);
            QCOMPARE(Pixel(image, 100, lo), topLeft[ring]);
            QCOMPARE(Pixel(image, lo, 20), topLeft[ring]);
            // Checks where the two colours meet. In ring 1 the top row keeps its colour up to
            // column 218, and the corner at 219 belongs to the right side.
            QCOMPARE(Pixel(image, r - lo - 1, lo), topLeft[ring]);
            QCOMPARE(Pixel(image, r - lo, lo), bottomRight[ring]);
            QCOMPARE(Pixel(image, r - lo, 20), bottomRight[ring]);
            QCOMPARE(Pixel(image, 100, b - lo), bottomRight[ring]);
            QCOMPARE(Pixel(image, lo, b - lo), bottomRight[ring]);
            // The left column likewise ends one pixel above the bottom-left corner: row 38 in ring
            // 1, with the corner at 39.
            QCOMPARE(Pixel(image, lo, b - lo - 1), topLeft[ring]);
        }
        QCOMPARE(Pixel(image, 110, 20), QColor(0, 0, 0));
    }
};

QTEST_MAIN(TestZYNPanel)
#include "tst_zynpanel.moc"
