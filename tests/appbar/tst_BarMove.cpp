/*
 * Checks, row by row, the pure calculations behind sizing and docking a bar: a hit-test code
 * becomes a sizing side, the side and the pointer's travel give a rectangle, and the limits then
 * correct it. Two more tables cover the stored dock sizes and the bounds of a bar torn off its
 * edge. Qt Test runs each _data slot before its namesake and calls that test once per row.
 * Expected values are written out as literals, and the tests share no state, so each can run
 * alone.
 */
#include "AppBarTestSupport.h"
#include "appbar/BarMove.h"

#include <QTest>

using namespace appbar;
using E = TAppBarEdge;

// The move loop's arithmetic: sizing with the pointer and what the end of a move records.
class tst_BarMove : public QObject
{
    Q_OBJECT

private slots:
    void sizingSide_data();
    void sizingSide();
    void draggedRect_data();
    void draggedRect();
    void heldToLimits_data();
    void heldToLimits();
    void dockSizesAfterMove_data();
    void dockSizesAfterMove();
    void tornOffFloatBounds_data();
    void tornOffFloatBounds();
};

void tst_BarMove::sizingSide_data()
{
    // Both columns are int because the HT and WMSZ constants are plain macros; QFETCH must ask for
    // the same type and name.
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("side");

    QTest::newRow("left") << HTLEFT << WMSZ_LEFT;
    QTest::newRow("right") << HTRIGHT << WMSZ_RIGHT;
    QTest::newRow("top") << HTTOP << WMSZ_TOP;
    QTest::newRow("top-left") << HTTOPLEFT << WMSZ_TOPLEFT;
    QTest::newRow("top-right") << HTTOPRIGHT << WMSZ_TOPRIGHT;
    QTest::newRow("bottom") << HTBOTTOM << WMSZ_BOTTOM;
    QTest::newRow("bottom-left") << HTBOTTOMLEFT << WMSZ_BOTTOMLEFT;
    QTest::newRow("bottom-right") << HTBOTTOMRIGHT << WMSZ_BOTTOMRIGHT;
}

void tst_BarMove::sizingSide()
{
    QFETCH(int, code);
    QFETCH(int, side);
    // The code has to pass the predicate before its mapping is compared, so a border that one
    // function knows and the other doesn't fails here.
    QVERIFY(IsSizingCode(code));
    QCOMPARE(SizingSide(code), side);
}

void tst_BarMove::draggedRect_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<TRect>("expected");

    // From {100, 100, 300, 200}, the pointer travelled 7 right and 5 up.
    QTest::newRow("left") << WMSZ_LEFT << TRect{107, 100, 300, 200};
    // Only the named side follows the pointer: the right border goes from 300 to 307, while the 5
    // rows of upward travel are ignored.
    QTest::newRow("right") << WMSZ_RIGHT << TRect{100, 100, 307, 200};
    QTest::newRow("top") << WMSZ_TOP << TRect{100, 95, 300, 200};
    QTest::newRow("bottom") << WMSZ_BOTTOM << TRect{100, 100, 300, 195};
    QTest::newRow("top-left") << WMSZ_TOPLEFT << TRect{107, 95, 300, 200};
    QTest::newRow("top-right") << WMSZ_TOPRIGHT << TRect{100, 95, 307, 200};
    QTest::newRow("bottom-left") << WMSZ_BOTTOMLEFT << TRect{107, 100, 300, 195};
    QTest::newRow("bottom-right") << WMSZ_BOTTOMRIGHT << TRect{100, 100, 307, 195};
    // Zero is none of the WMSZ sides, so no border may move.
    QTest::newRow("no side: unchanged") << 0 << TRect{100, 100, 300, 200};
}

void tst_BarMove::draggedRect()
{
    QFETCH(int, side);
    QFETCH(TRect, expected);
    QCOMPARE(DraggedRect(side, {100, 100, 300, 200}, QPoint(7, -5)), expected);
}

void tst_BarMove::heldToLimits_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<TRect>("proposed");
    QTest::addColumn<TRect>("expected");

    // Limits 150 x 80 to 400 x 150.
    QTest::newRow("within: unchanged")
        << WMSZ_BOTTOMRIGHT << TRect{100, 100, 300, 200} << TRect{100, 100, 300, 200};
    // The width of 50 is raised to 150 and measured back from the right border, 300 - 150 = 150,
    // because the dragged side has to give way.
    QTest::newRow("left too narrow: the right border stays")
        << WMSZ_LEFT << TRect{250, 100, 300, 200} << TRect{150, 100, 300, 200};
    QTest::newRow("right too wide: the left border stays")
        << WMSZ_RIGHT << TRect{100, 100, 600, 200} << TRect{100, 100, 500, 200};
    // A height of 200 is cut to 150, so the top lands at 200 - 150 = 50.
    QTest::newRow("top too high: the bottom border stays")
        << WMSZ_TOP << TRect{100, 0, 300, 200} << TRect{100, 50, 300, 200};
    QTest::newRow("bottom too low: the top border stays")
        << WMSZ_BOTTOM << TRect{100, 100, 300, 120} << TRect{100, 100, 300, 180};
    QTest::newRow("top-left, both held: bottom-right stays")
        << WMSZ_TOPLEFT << TRect{290, 190, 300, 200} << TRect{150, 120, 300, 200};
    // Neither vertical border is being dragged here, yet the width of 20 is still below 150; the
    // left border is the anchor, giving 100 + 150 = 250.
    QTest::newRow("top only, too narrow: the width grows to the right")
        << WMSZ_TOP << TRect{100, 100, 120, 200} << TRect{100, 100, 250, 200};
    // The left border has passed the right one, a width of -50, which must count as too narrow
    // rather than be swapped round.
    QTest::newRow("inverted by the drag: the minimum from the kept border")
        << WMSZ_LEFT << TRect{350, 100, 300, 200} << TRect{150, 100, 300, 200};
}

void tst_BarMove::heldToLimits()
{
    QFETCH(int, side);
    QFETCH(TRect, proposed);
    QFETCH(TRect, expected);
    const TTrackLimits limits{QSize(150, 80), QSize(400, 150)};
    QCOMPARE(HeldToLimits(side, proposed, limits), expected);
}

void tst_BarMove::dockSizesAfterMove_data()
{
    // The expected TRect isn't a rectangle on screen but four thicknesses, one stored in the field
    // of each edge.
    QTest::addColumn<TAppBarEdge>("edge");
    QTest::addColumn<TRect>("expected");

    // The window is 60 wide and 45 high; the sizes were 30, 40, 50, 70.
    QTest::newRow("left: the width") << E::abeLeft << TRect{60, 40, 50, 70};
    QTest::newRow("top: the height") << E::abeTop << TRect{30, 45, 50, 70};
    QTest::newRow("right: the width") << E::abeRight << TRect{30, 40, 60, 70};
    QTest::newRow("bottom: the height") << E::abeBottom << TRect{30, 40, 50, 45};
    // A bar that ends on no edge has no thickness to record, so all four sizes survive.
    QTest::newRow("float: unchanged") << E::abeFloat << TRect{30, 40, 50, 70};
    QTest::newRow("unknown: unchanged") << E::abeUnknown << TRect{30, 40, 50, 70};
}

void tst_BarMove::dockSizesAfterMove()
{
    QFETCH(TAppBarEdge, edge);
    QFETCH(TRect, expected);
    // The window's width is 70 - 10 = 60 and its height 65 - 20 = 45; passing its coordinates
    // instead of its size would show in every docked row.
    QCOMPARE(DockSizesAfterMove(edge, {30, 40, 50, 70}, {10, 20, 70, 65}), expected);
}

void tst_BarMove::tornOffFloatBounds_data()
{
    QTest::addColumn<TRect>("window");
    QTest::addColumn<TRect>("expected");

    // The remembered floating rectangle is 770 x 67; the work area 1024 x 719 below a top strip.
    QTest::newRow("smaller than the work area: its own size")
        << TRect{100, 300, 600, 349} << TRect{100, 300, 600, 349};
    // A width equal to the work area's already counts as too large. The window's top-left corner
    // is kept and only the remembered size is taken: 0 + 770 and 300 + 67.
    QTest::newRow("a full-width strip: the remembered size")
        << TRect{0, 300, 1024, 349} << TRect{0, 300, 770, 367};
    QTest::newRow("one pixel narrower: its own size")
        << TRect{0, 300, 1023, 349} << TRect{0, 300, 1023, 349};
    // Reaching the limit in height alone is enough, and then both dimensions are replaced, not
    // just the height.
    QTest::newRow("as high as the work area: the remembered size")
        << TRect{5, 0, 54, 719} << TRect{5, 0, 775, 67};
}

void tst_BarMove::tornOffFloatBounds()
{
    QFETCH(TRect, window);
    QFETCH(TRect, expected);
    QCOMPARE(TornOffFloatBounds(window, {10, 10, 780, 77}, QRect(0, 49, 1024, 719)), expected);
}

QTEST_GUILESS_MAIN(tst_BarMove)
#include "tst_BarMove.moc"
