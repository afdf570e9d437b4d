/*
 * Checks the bar's geometry as plain calculations: rectangles, points, edges and style bits go in,
 * and a rectangle, an edge or a hit-test code comes out. Most checks come in pairs: a data
 * function fills a table of named rows, and the test of the same name runs once per row and
 * compares the result with the row's expected value. Screen and frame sizes come from a fake
 * metrics object or from literal arguments, so the numbers do not depend on the machine. The test
 * class has no fields and no setup step, so no check relies on another having run. Rectangles are
 * written as left, top, right, bottom with the right and bottom exclusive, and many rows sit on
 * the last pixel inside a limit or the first one outside it.
 */
#include "AppBarTestSupport.h"
#include "appbar/BarGeometry.h"
#include "fakes/FakeSystemMetrics.h"
#include "platform/shell/SystemMetrics.h"

#include <QTest>

using namespace appbar;
using E = TAppBarEdge;

// The bar's geometry rules, without a window.
class tst_BarGeometry : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds a table by name: for a slot X it first runs X_data, if there is one, then X
    // once for each row. Renaming one of a pair without the other leaves the test without its
    // rows.
    void flagsByte();
    void frameExtent_data();
    void frameExtent();
    void frameHitTest_data();
    void frameHitTest();
    void hitTestFloating_data();
    void hitTestFloating();
    void hitTestDocked_data();
    void hitTestDocked();
    void edgeAtPoint_data();
    void edgeAtPoint();
    void dockedStrip_data();
    void dockedStrip();
    void tearOff_data();
    void tearOff();
    void autoHideRect_data();
    void autoHideRect();
    void onAMonitorOfSeveral_data();
    void onAMonitorOfSeveral();
    void sizedRect_data();
    void sizedRect();
    void trackingLimits_data();
    void trackingLimits();
    void clampToLimits();
    void slideFrame_data();
    void slideFrame();
};

void tst_BarGeometry::flagsByte()
{
    // 0x1A is 0x10 + 0x08 + 0x02: floating, top and bottom allowed, left and right not. Later
    // tables use the same byte to get a bar that may not dock at the sides.
    const TAppBarFlags f = TAppBarFlags::fromByte(0x1A);
    QVERIFY(f.contains(TAppBarFlag::abfAllowTop));
    QVERIFY(f.contains(TAppBarFlag::abfAllowBottom));
    QVERIFY(f.contains(TAppBarFlag::abfAllowFloat));
    QVERIFY(!f.contains(TAppBarFlag::abfAllowLeft));
    QVERIFY(!f.contains(TAppBarFlag::abfAllowRight));
    // Left is 0x01 and float 0x10, which makes 0x11. The extra parentheses keep the comma inside
    // the braces from splitting the macro's arguments.
    QCOMPARE((TAppBarFlags{TAppBarFlag::abfAllowLeft, TAppBarFlag::abfAllowFloat}.toByte()),
             quint8(0x11));
    QCOMPARE(TAppBarFlags::all().toByte(), quint8(0x1F));
    // Bits above the five known flags are dropped on reading, so 0xFF compares equal to the full
    // set 0x1F.
    QCOMPARE(TAppBarFlags::fromByte(0xFF), TAppBarFlags::all());
}

void tst_BarGeometry::frameExtent_data()
{
    QTest::addColumn<quint32>("style");
    QTest::addColumn<TRect>("insets"); // left, top, right, bottom

    // The top inset is the 4-pixel frame plus 18 for the caption, 22 in all. WS_CAPTION contains
    // the WS_BORDER bit, but the sizing frame replaces the thin border instead of adding to it, so
    // the sides stay at 4 and not 5.
    QTest::newRow("floating: sizing frame and caption")
        << (WS_THICKFRAME | WS_CAPTION | WS_SYSMENU) << TRect{4, 22, 4, 4};
    QTest::newRow("docked: sizing frame only") << WS_THICKFRAME << TRect{4, 4, 4, 4};
    QTest::newRow("thin border") << WS_BORDER << TRect{1, 1, 1, 1};
    // With no sizing frame the border bit inside WS_CAPTION counts: 1 pixel on each side, and 1 +
    // 18 = 19 at the top.
    QTest::newRow("caption without sizing frame") << WS_CAPTION << TRect{1, 19, 1, 1};
    // The cast is needed because a row's value must have exactly the column's type; a bare 0 would
    // be an int in a quint32 column.
    QTest::newRow("no frame") << quint32(0) << TRect{0, 0, 0, 0};
}

void tst_BarGeometry::frameExtent()
{
    QFETCH(quint32, style);
    QFETCH(TRect, insets);
    const platform::FakeSystemMetrics metrics;
    const TFrameExtent f = FrameExtent(style, metrics);
    QCOMPARE((TRect{f.Left, f.Top, f.Right, f.Bottom}), insets);
    // The floating bar of 770 x 67 keeps a client area of 762 x 41.
    const TRect client = ClientRectOf({0, 0, 770, 67}, f);
    // The client size must be the window less the insets for every style, so the two functions are
    // checked against each other and not only against the table.
    QCOMPARE(client.Width(), 770 - insets.Left - insets.Right);
    QCOMPARE(client.Height(), 67 - insets.Top - insets.Bottom);
}

void tst_BarGeometry::frameHitTest_data()
{
    QTest::addColumn<quint32>("style");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("code");

    // The window is (100, 100, 870, 167): frame 4, caption 104..121, close box 848..864 x
    // 106..120, client 104..866 x 122..163.
    const quint32 floating = WS_THICKFRAME | WS_CAPTION | WS_SYSMENU;
    QTest::newRow("caption") << floating << QPoint(400, 110) << HTCAPTION;
    QTest::newRow("close box") << floating << QPoint(855, 112) << HTCLOSE;
    // x 846 is two pixels left of the close box, which starts at 848, so the press still belongs
    // to the caption.
    QTest::newRow("caption beside the close box") << floating << QPoint(846, 112) << HTCAPTION;
    QTest::newRow("client") << floating << QPoint(400, 140) << HTCLIENT;
    // The client begins at 100 + 22 = 122; row 121 is the caption's last.
    QTest::newRow("client's first row") << floating << QPoint(400, 122) << HTCLIENT;
    // y 140 is 40 below the window's top and 27 above its bottom, far enough from both corners to
    // give a plain side code.
    QTest::newRow("left border") << floating << QPoint(101, 140) << HTLEFT;
    QTest::newRow("right border") << floating << QPoint(868, 140) << HTRIGHT;
    QTest::newRow("top border") << floating << QPoint(400, 101) << HTTOP;
    QTest::newRow("bottom border") << floating << QPoint(400, 166) << HTBOTTOM;
    QTest::newRow("top-left corner") << floating << QPoint(100, 100) << HTTOPLEFT;
    // A corner's grip reaches along the border well past the 4-pixel frame: 20 pixels in from the
    // left, the top border still sizes both ways.
    QTest::newRow("top-left grip along the top") << floating << QPoint(120, 101) << HTTOPLEFT;
    QTest::newRow("top-right corner") << floating << QPoint(869, 100) << HTTOPRIGHT;
    QTest::newRow("bottom-left corner") << floating << QPoint(100, 166) << HTBOTTOMLEFT;
    QTest::newRow("bottom-right corner") << floating << QPoint(869, 166) << HTBOTTOMRIGHT;
    // The right edge 870 is exclusive. Column 869 is the last one in the window, as the right
    // corner rows show.
    QTest::newRow("outside, right edge exclusive") << floating << QPoint(870, 140) << HTNOWHERE;
    // The close box depends on WS_SYSMENU; without it the point that gave HTCLOSE above is
    // ordinary caption.
    QTest::newRow("caption without system menu: no close box")
        << (WS_THICKFRAME | WS_CAPTION) << QPoint(855, 112) << HTCAPTION;
    // Without a caption the client starts at 104, so y 110, caption in the first row, is now
    // client.
    QTest::newRow("no caption: the client starts under the frame")
        << WS_THICKFRAME << QPoint(400, 110) << HTCLIENT;
    // A thin border cannot be dragged to size the window, so it gives HTBORDER and not HTLEFT.
    QTest::newRow("thin border") << WS_BORDER << QPoint(100, 140) << HTBORDER;
}

void tst_BarGeometry::frameHitTest()
{
    QFETCH(quint32, style);
    QFETCH(QPoint, point);
    QFETCH(int, code);
    const platform::FakeSystemMetrics metrics;
    QCOMPARE(FrameHitTest({100, 100, 870, 167}, style, metrics, point), code);
}

void tst_BarGeometry::hitTestFloating_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("horz");
    QTest::addColumn<int>("vert");
    QTest::addColumn<bool>("primaryDown");
    QTest::addColumn<int>("expected");

    // One sizing code with its expected answer for each combination of steps. A step of 0 means
    // the bar cannot be sized along that axis; horz governs the left and right borders, vert the
    // top and bottom.
    struct Row {
        const char* name;
        int code;
        int both, noHorz, noVert, neither;
    };
    // A corner loses only the blocked axis: HTTOPLEFT becomes HTTOP when horz is 0 and HTLEFT when
    // vert is 0. A plain side has no other axis to fall back on, so it becomes HTBORDER.
    const Row rows[] = {
        {"HTLEFT", HTLEFT, HTLEFT, HTBORDER, HTLEFT, HTBORDER},
        {"HTRIGHT", HTRIGHT, HTRIGHT, HTBORDER, HTRIGHT, HTBORDER},
        {"HTTOP", HTTOP, HTTOP, HTTOP, HTBORDER, HTBORDER},
        {"HTBOTTOM", HTBOTTOM, HTBOTTOM, HTBOTTOM, HTBORDER, HTBORDER},
        {"HTTOPLEFT", HTTOPLEFT, HTTOPLEFT, HTTOP, HTLEFT, HTBORDER},
        {"HTTOPRIGHT", HTTOPRIGHT, HTTOPRIGHT, HTTOP, HTRIGHT, HTBORDER},
        {"HTBOTTOMLEFT", HTBOTTOMLEFT, HTBOTTOMLEFT, HTBOTTOM, HTLEFT, HTBORDER},
        {"HTBOTTOMRIGHT", HTBOTTOMRIGHT, HTBOTTOMRIGHT, HTBOTTOM, HTRIGHT, HTBORDER},
    };
    for (const Row& r : rows) {
        QTest::addRow("%s, H and V", r.name) << r.code << 1 << 1 << false << r.both;
        // The free axis has step 5 here and 1 in the row before: the size of a step does not
        // matter to the hit test, only whether it is 0.
        QTest::addRow("%s, H 0", r.name) << r.code << 0 << 5 << false << r.noHorz;
        QTest::addRow("%s, V 0", r.name) << r.code << 5 << 0 << false << r.noVert;
        QTest::addRow("%s, both 0", r.name) << r.code << 0 << 0 << false << r.neither;
    }
    QTest::newRow("client, button up") << HTCLIENT << 1 << 1 << false << HTCLIENT;
    // Answering HTCAPTION makes Windows treat a press in the client as one on the title bar, so
    // the bar can be dragged by its whole surface. With the button up the client must stay
    // HTCLIENT.
    QTest::newRow("client, button down: caption") << HTCLIENT << 0 << 0 << true << HTCAPTION;
    QTest::newRow("caption") << HTCAPTION << 0 << 0 << true << HTCAPTION;
    // Only the client turns into caption while the button is down; the close box keeps its own
    // code, or it could not be clicked.
    QTest::newRow("close box, button down") << HTCLOSE << 0 << 0 << true << HTCLOSE;
    QTest::newRow("border stays") << HTBORDER << 1 << 1 << false << HTBORDER;
}

void tst_BarGeometry::hitTestFloating()
{
    QFETCH(int, code);
    QFETCH(int, horz);
    QFETCH(int, vert);
    QFETCH(bool, primaryDown);
    QFETCH(int, expected);
    // A floating bar is judged by code, button and steps alone, so the client rectangle is left
    // empty and the point at the origin.
    QCOMPARE(BarHitTest(code, primaryDown, E::abeFloat, horz, vert, {}, QPoint()), expected);
}

void tst_BarGeometry::hitTestDocked_data()
{
    QTest::addColumn<TAppBarEdge>("edge");
    QTest::addColumn<int>("horz");
    QTest::addColumn<int>("vert");
    QTest::addColumn<int>("code");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("expected");

    // Client areas on screen: top bar (4, 4, 1020, 45); left bar (4, 4, 45, 764); right bar
    // (979, 4, 1020, 764); bottom bar (4, 723, 1020, 764).
    QTest::newRow("top, below the client")
        << E::abeTop << 1 << 1 << HTBOTTOM << QPoint(500, 47) << HTBOTTOM;
    // A docked bar has one sizable side, the one facing the middle of the screen. The corner code
    // is therefore reduced to HTBOTTOM, though both steps are set.
    QTest::newRow("top, bottom-left corner below the client")
        << E::abeTop << 1 << 1 << HTBOTTOMLEFT << QPoint(2, 47) << HTBOTTOM;
    // The comparison is strict: y must be greater than the client's bottom of 45, so 45 itself
    // does not size and 47 does.
    QTest::newRow("top, on the client's bottom line")
        << E::abeTop << 1 << 1 << HTBOTTOM << QPoint(500, 45) << HTBORDER;
    QTest::newRow("top, outer border")
        << E::abeTop << 1 << 1 << HTTOP << QPoint(500, 1) << HTBORDER;
    QTest::newRow("top, side border") << E::abeTop << 1 << 1 << HTLEFT << QPoint(1, 20) << HTBORDER;
    // A top or bottom bar changes only its height, so vert alone decides: 0 blocks sizing here,
    // while horz 0 in the next row does not.
    QTest::newRow("top, V 0") << E::abeTop << 1 << 0 << HTBOTTOM << QPoint(500, 47) << HTBORDER;
    QTest::newRow("top, H 0 still sizes")
        << E::abeTop << 0 << 1 << HTBOTTOM << QPoint(500, 47) << HTBOTTOM;
    QTest::newRow("bottom, above the client")
        << E::abeBottom << 1 << 1 << HTTOP << QPoint(500, 721) << HTTOP;
    QTest::newRow("bottom, outer border")
        << E::abeBottom << 1 << 1 << HTBOTTOM << QPoint(500, 766) << HTBORDER;
    QTest::newRow("left, right of the client")
        << E::abeLeft << 1 << 1 << HTRIGHT << QPoint(47, 300) << HTRIGHT;
    // For a bar at the left or right the roles swap, and horz is the step that decides.
    QTest::newRow("left, H 0") << E::abeLeft << 0 << 1 << HTRIGHT << QPoint(47, 300) << HTBORDER;
    QTest::newRow("right, left of the client")
        << E::abeRight << 1 << 1 << HTLEFT << QPoint(977, 300) << HTLEFT;
    QTest::newRow("right, outer border")
        << E::abeRight << 1 << 1 << HTRIGHT << QPoint(1022, 300) << HTBORDER;
    // With an unknown edge there is no side to choose, so the code comes back as it was, even with
    // both steps 0.
    QTest::newRow("unknown edge: sizing codes pass")
        << E::abeUnknown << 0 << 0 << HTTOPLEFT << QPoint(0, 0) << HTTOPLEFT;
    QTest::newRow("docked caption passes")
        << E::abeTop << 0 << 0 << HTCAPTION << QPoint(500, 20) << HTCAPTION;
}

void tst_BarGeometry::hitTestDocked()
{
    QFETCH(TAppBarEdge, edge);
    QFETCH(int, horz);
    QFETCH(int, vert);
    QFETCH(int, code);
    QFETCH(QPoint, point);
    QFETCH(int, expected);
    TRect client;
    switch (edge) {
    case E::abeLeft:
        client = {4, 4, 45, 764};
        break;
    case E::abeRight:
        client = {979, 4, 1020, 764};
        break;
    case E::abeBottom:
        client = {4, 723, 1020, 764};
        break;
    // Serves the top rows and the unknown edge, whose answer does not depend on the client
    // rectangle.
    default:
        client = {4, 4, 1020, 45};
        break;
    }
    QCOMPARE(BarHitTest(code, false, edge, horz, vert, client, point), expected);
}

void tst_BarGeometry::edgeAtPoint_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<TAppBarEdge>("current");
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<TAppBarEdge>("expected");

    // A 1024 x 768 screen: the docking band is 16 pixels wide along every border.
    const QRect whole(0, 0, 1024, 768);
    // Rows give the allowed flags, the point, Ctrl, the current edge and the work area, then the
    // expected edge. When floating is allowed, a point docks only inside a band; when it is not,
    // the bands do not count.
    QTest::newRow("middle floats")
        << 0x1F << QPoint(512, 384) << false << E::abeFloat << whole << E::abeFloat;
    QTest::newRow("top band") << 0x1F << QPoint(512, 15) << false << E::abeFloat << whole
                              << E::abeTop;
    QTest::newRow("just inside the top band's end")
        << 0x1F << QPoint(512, 16) << false << E::abeFloat << whole << E::abeFloat;
    // 768 - 16 = 752 is the first row of the bottom band. QRect::bottom() is one less than top
    // plus height, so a band measured from it would start at 751, which the next row rules out.
    QTest::newRow("bottom band, exclusive edge")
        << 0x1F << QPoint(512, 752) << false << E::abeFloat << whole << E::abeBottom;
    QTest::newRow("above the bottom band")
        << 0x1F << QPoint(512, 751) << false << E::abeFloat << whole << E::abeFloat;
    QTest::newRow("left band") << 0x1F << QPoint(15, 384) << false << E::abeFloat << whole
                               << E::abeLeft;
    QTest::newRow("right band") << 0x1F << QPoint(1008, 384) << false << E::abeFloat << whole
                                << E::abeRight;
    // The diagonals settle which edge owns a corner. The screen's falls 3 pixels for every 4
    // across, so (4, 3) lies exactly on it and the tie goes to the side; (4, 2) lies above it and
    // goes to the top.
    QTest::newRow("on the top-left diagonal goes left")
        << 0x1F << QPoint(4, 3) << false << E::abeFloat << whole << E::abeLeft;
    QTest::newRow("just above the diagonal goes top")
        << 0x1F << QPoint(4, 2) << false << E::abeFloat << whole << E::abeTop;
    QTest::newRow("on the bottom-right diagonal goes right")
        << 0x1F << QPoint(1020, 765) << false << E::abeFloat << whole << E::abeRight;
    QTest::newRow("off screen above")
        << 0x1F << QPoint(512, -30) << false << E::abeFloat << whole << E::abeTop;
    // Falling in a forbidden band gives floating, not the current edge, as long as floating is
    // allowed.
    QTest::newRow("0x1A: left border floats")
        << 0x1A << QPoint(5, 384) << false << E::abeTop << whole << E::abeFloat;
    QTest::newRow("0x1A: right border floats")
        << 0x1A << QPoint(1020, 384) << false << E::abeTop << whole << E::abeFloat;
    QTest::newRow("0x1A: top docks")
        << 0x1A << QPoint(512, 5) << false << E::abeFloat << whole << E::abeTop;
    QTest::newRow("0x1A: bottom docks")
        << 0x1A << QPoint(512, 760) << false << E::abeFloat << whole << E::abeBottom;
    // The centre lies on both diagonals, and ties go to a side. Neither side is in 0x0A, and
    // floating is not either, so the bar stays where it is.
    QTest::newRow("no float: middle keeps the current edge")
        << 0x0A << QPoint(512, 384) << false << E::abeBottom << whole << E::abeBottom;
    QTest::newRow("no float: a forbidden side keeps the current edge")
        << 0x0A << QPoint(5, 384) << false << E::abeTop << whole << E::abeTop;
    // y 200 is far outside the 16-pixel band, but without floating the whole triangle above the
    // diagonals belongs to the top edge.
    QTest::newRow("no float: top anywhere above the diagonals")
        << 0x0A << QPoint(512, 200) << false << E::abeBottom << whole << E::abeTop;
    QTest::newRow("float only: the band floats too")
        << 0x10 << QPoint(512, 5) << false << E::abeFloat << whole << E::abeFloat;
    // The band is measured from the work area: 738 - 16 = 722, so y 730 docks. Measured from the
    // full screen it would start at 752 and this point would float.
    QTest::newRow("work area less a bottom panel: its strip docks")
        << 0x1F << QPoint(512, 730) << false << E::abeFloat << QRect(0, 0, 1024, 738)
        << E::abeBottom;
    // The band here runs from 49 to 49 + 16 = 65, so y 60 is inside it.
    QTest::newRow("work area less a top bar: the band starts below it")
        << 0x1F << QPoint(512, 60) << false << E::abeFloat << QRect(0, 49, 1024, 719) << E::abeTop;
    QTest::newRow("Ctrl floats at the border")
        << 0x1F << QPoint(512, 5) << true << E::abeTop << whole << E::abeFloat;
    // Ctrl is ignored when floating is not allowed: the point is judged as if the key were up,
    // which moves the bar from bottom to top.
    QTest::newRow("Ctrl without float allowed does nothing")
        << 0x0A << QPoint(512, 5) << true << E::abeBottom << whole << E::abeTop;
}

void tst_BarGeometry::edgeAtPoint()
{
    QFETCH(int, flags);
    QFETCH(QPoint, point);
    QFETCH(bool, ctrl);
    QFETCH(TAppBarEdge, current);
    QFETCH(QRect, workArea);
    QFETCH(TAppBarEdge, expected);
    const platform::FakeSystemMetrics metrics;
    const TAppBarFlags allowed = TAppBarFlags::fromByte(quint8(flags));
    QCOMPARE(EdgeAtCursor(ctrl, allowed, point, current, workArea, metrics), expected);
    // EdgeAtPoint knows nothing of Ctrl, so the two functions must agree only in rows where the
    // key is up.
    if (!ctrl) QCOMPARE(EdgeAtPoint(allowed, point, current, workArea, metrics), expected);
}

void tst_BarGeometry::dockedStrip_data()
{
    QTest::addColumn<TAppBarEdge>("edge");
    QTest::addColumn<TRect>("expected");

    QTest::newRow("left") << E::abeLeft << TRect{0, 49, 30, 768};
    QTest::newRow("top") << E::abeTop << TRect{0, 49, 1024, 89};
    QTest::newRow("right") << E::abeRight << TRect{974, 49, 1024, 768};
    QTest::newRow("bottom") << E::abeBottom << TRect{0, 708, 1024, 768};
    QTest::newRow("unknown: nothing cut") << E::abeUnknown << TRect{0, 49, 1024, 768};
}

void tst_BarGeometry::dockedStrip()
{
    QFETCH(TAppBarEdge, edge);
    QFETCH(TRect, expected);
    // The screen below another bar's 49-pixel top strip; different thicknesses per edge.
    QCOMPARE(DockedStrip(edge, {0, 49, 1024, 768}, {30, 40, 50, 60}), expected);
}

void tst_BarGeometry::tearOff_data()
{
    QTest::addColumn<TRect>("floatBounds");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<TRect>("expected");

    // The bar keeps its floating size and is centred under the pointer, with its top at the
    // pointer's y: 500 - 770 / 2 = 115. The old position (10, 10) plays no part.
    QTest::newRow("even width") << TRect{10, 10, 780, 77} << QPoint(500, 3)
                                << TRect{115, 3, 885, 70};
    // 771 / 2 truncates to 385, so the left is again 115 and the odd pixel goes to the right side.
    QTest::newRow("odd width truncates")
        << TRect{0, 0, 771, 67} << QPoint(500, 100) << TRect{115, 100, 886, 167};
    // The result is not held inside the screen: 100 - 385 gives a left of -285.
    QTest::newRow("pointer near the left edge")
        << TRect{0, 0, 770, 67} << QPoint(100, 700) << TRect{-285, 700, 485, 767};
}

void tst_BarGeometry::tearOff()
{
    QFETCH(TRect, floatBounds);
    QFETCH(QPoint, pointer);
    QFETCH(TRect, expected);
    QCOMPARE(TearOffRect(floatBounds, pointer), expected);
}

void tst_BarGeometry::autoHideRect_data()
{
    QTest::addColumn<TAppBarEdge>("edge");
    QTest::addColumn<bool>("revealed");
    QTest::addColumn<TRect>("bar");
    QTest::addColumn<TRect>("expected");

    // Both bars start at (0, 0), whichever edge the row names. For a docked edge only the bar's
    // thickness matters across the edge, and the position comes from the screen.
    const TRect horizontal{0, 0, 1024, 49};
    const TRect vertical{0, 0, 49, 768};
    QTest::newRow("top revealed") << E::abeTop << true << horizontal << TRect{0, 0, 1024, 49};
    // The whole bar moves out and keeps its size, leaving 2 pixels on screen: the top is 2 - 49 =
    // -47 and the bottom 2.
    QTest::newRow("top hidden: T - H")
        << E::abeTop << false << horizontal << TRect{0, -47, 1024, 2};
    QTest::newRow("bottom revealed")
        << E::abeBottom << true << horizontal << TRect{0, 719, 1024, 768};
    // At the far edges the visible strip is taken off the screen size: 768 - 2 = 766, and the bar
    // runs on to 766 + 49 = 815, beyond the screen.
    QTest::newRow("bottom hidden")
        << E::abeBottom << false << horizontal << TRect{0, 766, 1024, 815};
    QTest::newRow("left revealed") << E::abeLeft << true << vertical << TRect{0, 0, 49, 768};
    QTest::newRow("left hidden") << E::abeLeft << false << vertical << TRect{-47, 0, 2, 768};
    QTest::newRow("right revealed") << E::abeRight << true << vertical << TRect{975, 0, 1024, 768};
    QTest::newRow("right hidden: SW - S")
        << E::abeRight << false << vertical << TRect{1022, 0, 1071, 768};
    QTest::newRow("float unchanged")
        << E::abeFloat << false << TRect{5, 6, 7, 8} << TRect{5, 6, 7, 8};
}

void tst_BarGeometry::autoHideRect()
{
    QFETCH(TAppBarEdge, edge);
    QFETCH(bool, revealed);
    QFETCH(TRect, bar);
    QFETCH(TRect, expected);
    QCOMPARE(AutoHideRect(edge, revealed, bar, 2, 2, 1024, 768), expected);
}

void tst_BarGeometry::onAMonitorOfSeveral_data()
{
    // The edge and the auto-hide places of one monitor of two: the right one of a pair side by
    // side (1024 x 768 each), or the lower one of a pair stacked.
    QTest::addColumn<TRect>("monitor");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<TAppBarEdge>("edge");
    QTest::addColumn<TRect>("hidden"); // a 1024 x 49 bar at edge, hidden

    const TRect right{1024, 0, 2048, 768};
    const TRect lower{0, 768, 1024, 1536};
    QTest::newRow("right monitor, near its top")
        << right << QPoint(1536, 5) << E::abeTop << TRect{1024, 2 - 49, 2048, 2};
    // By its own diagonals: by the primary monitor's, (1100, 760) would lie in the right triangle.
    QTest::newRow("right monitor, near its bottom")
        << right << QPoint(1100, 760) << E::abeBottom << TRect{1024, 766, 2048, 815};
    // x 1030 is only 6 pixels inside this monitor, so it is in the left band, but 0x1A forbids the
    // left edge. The hidden rectangle stays empty because the test returns before using it.
    QTest::newRow("right monitor, near its left side: floats")
        << right << QPoint(1030, 300) << E::abeFloat << TRect{};
    QTest::newRow("right monitor, inside its work area: floats")
        << right << QPoint(1536, 400) << E::abeFloat << TRect{};
    // Hidden at the top of the lower monitor, the bar runs from 721 to 770, so all but 2 of its
    // rows lie in the upper monitor's area.
    QTest::newRow("lower monitor, near its top")
        << lower << QPoint(512, 770) << E::abeTop << TRect{0, 768 + 2 - 49, 1024, 768 + 2};
    QTest::newRow("lower monitor, near its bottom")
        << lower << QPoint(512, 1530) << E::abeBottom << TRect{0, 1534, 1024, 1583};
}

void tst_BarGeometry::onAMonitorOfSeveral()
{
    QFETCH(TRect, monitor);
    QFETCH(QPoint, point);
    QFETCH(TAppBarEdge, edge);
    QFETCH(TRect, hidden);
    const platform::FakeSystemMetrics metrics; // the primary monitor, 1024 x 768
    const TAppBarFlags allowed = TAppBarFlags::fromByte(0x1A);
    // The monitor is passed twice, as the work area and as the rectangle that sets the diagonals;
    // here no panel takes space from it.
    QCOMPARE(EdgeAtPoint(allowed, point, E::abeFloat, monitor.ToQRect(), monitor, metrics), edge);
    QCOMPARE(EdgeAtCursor(false, allowed, point, E::abeFloat, monitor.ToQRect(), monitor, metrics),
             edge);
    QCOMPARE(EdgeAtCursor(true, allowed, point, E::abeFloat, monitor.ToQRect(), monitor, metrics),
             E::abeFloat);
    // A floating bar has no hidden place to compare.
    if (!IsDocked(edge)) return;
    const TRect bar{0, 0, 1024, 49};
    QCOMPARE(AutoHideRect(edge, false, bar, 2, 2, monitor), hidden);
    const TRect revealed = AutoHideRect(edge, true, bar, 2, 2, monitor);
    // Revealed, the bar must touch its own monitor's border. Comparing top or bottom is enough,
    // since 0x1A lets no row reach this point with a side edge.
    QCOMPARE(edge == E::abeTop ? revealed.Top : revealed.Bottom,
             edge == E::abeTop ? monitor.Top : monitor.Bottom);
    QCOMPARE(revealed.Left, monitor.Left);
}

void tst_BarGeometry::sizedRect_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<TRect>("proposed");
    QTest::addColumn<int>("horz");
    QTest::addColumn<int>("vert");
    QTest::addColumn<TRect>("expected");

    // A frame 8 pixels across and 26 down.
    QTest::newRow("123 -> 128 dragging the right border")
        << WMSZ_RIGHT << TRect{0, 0, 123, 50} << 10 << 0 << TRect{0, 0, 128, 50};
    QTest::newRow("122 -> 118, below the half")
        << WMSZ_RIGHT << TRect{0, 0, 122, 50} << 10 << 0 << TRect{0, 0, 118, 50};
    // The border being dragged moves and the opposite one stays: the width 123 becomes 128, so the
    // left is 223 - 128 = 95.
    QTest::newRow("left border keeps the right")
        << WMSZ_LEFT << TRect{100, 0, 223, 50} << 10 << 0 << TRect{95, 0, 223, 50};
    // The height 50 - 26 = 24 rounds to 25 and gives 51, so the top moves up to 150 - 51 = 99.
    QTest::newRow("top border, vertical step")
        << WMSZ_TOP << TRect{0, 100, 50, 150} << 0 << 5 << TRect{0, 99, 50, 150};
    QTest::newRow("bottom-right both")
        << WMSZ_BOTTOMRIGHT << TRect{0, 0, 123, 50} << 10 << 5 << TRect{0, 0, 128, 51};
    QTest::newRow("top-left both")
        << WMSZ_TOPLEFT << TRect{100, 100, 223, 150} << 10 << 5 << TRect{95, 99, 223, 150};
    QTest::newRow("top-right") << WMSZ_TOPRIGHT << TRect{100, 100, 223, 150} << 10 << 5
                               << TRect{100, 99, 228, 150};
    QTest::newRow("bottom-left") << WMSZ_BOTTOMLEFT << TRect{100, 100, 223, 150} << 10 << 5
                                 << TRect{95, 100, 223, 151};
    // A plain side adjusts only its own axis: the width stays 123, although horz is 10 and would
    // make it 128.
    QTest::newRow("bottom") << WMSZ_BOTTOM << TRect{0, 0, 123, 50} << 10 << 5
                            << TRect{0, 0, 123, 51};
    // A step of 0 means no rounding on that axis; it must not be used as a divisor.
    QTest::newRow("step 0 leaves the proposal")
        << WMSZ_BOTTOMRIGHT << TRect{0, 0, 123, 50} << 0 << 0 << TRect{0, 0, 123, 50};
    // The WMSZ_ codes run from 1 to 8, so 9 names no border.
    QTest::newRow("unknown side unchanged")
        << 9 << TRect{0, 0, 123, 50} << 10 << 5 << TRect{0, 0, 123, 50};
}

void tst_BarGeometry::sizedRect()
{
    QFETCH(int, side);
    QFETCH(TRect, proposed);
    QFETCH(int, horz);
    QFETCH(int, vert);
    QFETCH(TRect, expected);
    QCOMPARE(SizedRect(side, proposed, 8, 26, horz, vert), expected);
}

void tst_BarGeometry::trackingLimits_data()
{
    QTest::addColumn<TAppBarEdge>("edge");
    QTest::addColumn<QSize>("min");
    QTest::addColumn<QSize>("max");

    // Minimum and maximum are equal here, which gives the floating bar a fixed size.
    QTest::newRow("floating: the bar's limits") << E::abeFloat << QSize(770, 67) << QSize(770, 67);
    // Docked, the bar's own limits are ignored: the minimum is 0, and the maximum is the full
    // screen along the edge but half of it across, 768 / 2 = 384.
    QTest::newRow("top: half the screen high") << E::abeTop << QSize(0, 0) << QSize(1024, 384);
    QTest::newRow("bottom") << E::abeBottom << QSize(0, 0) << QSize(1024, 384);
    QTest::newRow("left: half the screen wide") << E::abeLeft << QSize(0, 0) << QSize(512, 768);
    QTest::newRow("right") << E::abeRight << QSize(0, 0) << QSize(512, 768);
    QTest::newRow("unknown: both halved") << E::abeUnknown << QSize(0, 0) << QSize(512, 384);
}

void tst_BarGeometry::trackingLimits()
{
    QFETCH(TAppBarEdge, edge);
    QFETCH(QSize, min);
    QFETCH(QSize, max);
    const TTrackLimits limits = TrackingLimits(edge, 770, 67, 770, 67, 1024, 768);
    QCOMPARE(limits.MinTrackSize, min);
    QCOMPARE(limits.MaxTrackSize, max);
    // Odd screen sizes halve truncating.
    if (edge == E::abeUnknown)
        QCOMPARE(TrackingLimits(edge, 0, 0, 0, 0, 1023, 767).MaxTrackSize, QSize(511, 383));
}

void tst_BarGeometry::clampToLimits()
{
    const TTrackLimits limits{QSize(770, 67), QSize(770, 67)};
    QCOMPARE(ClampToLimits(QSize(-770, -67), limits), QSize(770, 67));
    QCOMPARE(ClampToLimits(QSize(1024, 768), limits), QSize(770, 67));
    const TTrackLimits crossed{QSize(100, 100), QSize(50, 50)};
    // When the limits cross, the minimum wins: 75 is first cut to 50 and then raised to 100.
    // Applying them in the other order would give 50.
    QCOMPARE(ClampToLimits(QSize(75, 75), crossed), QSize(100, 100));
    const TTrackLimits open{QSize(0, 0), QSize(1024, 384)};
    QCOMPARE(ClampToLimits(QSize(1024, 49), open), QSize(1024, 49));
}

void tst_BarGeometry::slideFrame_data()
{
    QTest::addColumn<TRect>("from");
    QTest::addColumn<TRect>("to");
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<TRect>("expected");

    const TRect revealed{0, 0, 1024, 49};
    const TRect hidden{0, -47, 1024, 2};
    QTest::newRow("hide, start") << revealed << hidden << 0 << revealed;
    // A slide lasts 400 ms. After 100 the top has moved -47 * 100 / 400 = -11.75, cut to -11;
    // rounding down would give -12. The height stays 49, so the bottom is 38.
    QTest::newRow("hide, 100 ms truncates toward zero")
        << revealed << hidden << 100 << TRect{0, -11, 1024, 38};
    QTest::newRow("hide, 200 ms") << revealed << hidden << 200 << TRect{0, -23, 1024, 26};
    // One millisecond before the end the bar is still a pixel short, as -46.88 is cut to -46; the
    // exact target is reached at 400.
    QTest::newRow("hide, 399 ms") << revealed << hidden << 399 << TRect{0, -46, 1024, 3};
    QTest::newRow("hide, 400 ms") << revealed << hidden << 400 << hidden;
    // Truncation works on the distance moved, not on the coordinate: -47 + 11 = -36.
    QTest::newRow("reveal, 100 ms") << hidden << revealed << 100 << TRect{0, -36, 1024, 13};
    const TRect floating{10, 10, 780, 77};
    const TRect top{0, 0, 1024, 49};
    QTest::newRow("dock, 200 ms, size changes") << floating << top << 200 << TRect{5, 5, 902, 63};
    // Position and size move separately, and the right and bottom follow from them. The height
    // changes by -18 * 15 / 400, which truncates to 0, so the bottom stays 10 + 67 = 77. Moving
    // the bottom edge itself from 77 towards 49 would already give 76.
    QTest::newRow("dock, 15 ms") << floating << top << 15 << TRect{10, 10, 789, 77};
}

void tst_BarGeometry::slideFrame()
{
    QFETCH(TRect, from);
    QFETCH(TRect, to);
    QFETCH(int, elapsed);
    QFETCH(TRect, expected);
    QCOMPARE(SlideFrame(from, to, elapsed), expected);
}

// Runs the tests under a QCoreApplication, so no display is needed; a test that creates a window
// could not run here. The moc include below is required because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_GUILESS_MAIN(tst_BarGeometry)
#include "tst_BarGeometry.moc"
