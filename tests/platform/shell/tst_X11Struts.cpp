// The strut arithmetic of the X11 shell: struts measured from the root window's edges, the strips
// they reserve, and the rectangle pushed past other clients' struts.
#include "AppBarTestSupport.h"
#include "platform/shell/EdgeRule.h"
#include "platform/shell/x11/X11Struts.h"

#include <QTest>

using namespace platform::appbarmsg;
using platform::x11::StrutPartial;

namespace
{

// The twelve numbers keep the order of _NET_WM_STRUT_PARTIAL: the widths at left, right, top and
// bottom, then a start and end pair for each edge in the same order. Ends are inclusive, so a bar
// over the whole of a 1024 pixel width has the pair 0, 1023.
StrutPartial strut(std::array<quint32, 12> v)
{
    return StrutPartial{v};
}

} // namespace

// Makes the struct known to Qt's meta-type system, through which the data tables store their
// columns and QFETCH reads them back. The macro has to stand at global scope, outside the unnamed
// namespace above.
Q_DECLARE_METATYPE(StrutPartial)

class tst_X11Struts : public QObject
{
    Q_OBJECT

private slots:
    void strutFor_data();
    void strutFor();
    void coversOtherMonitor_data();
    void coversOtherMonitor();
    void fromStrut();
    void stripsOn_data();
    void stripsOn();
    void pushedPast_data();
    void pushedPast();
};

// A strip is a half-open rectangle, a strut a distance from the root's edge plus an inclusive
// range along it. The rows with a larger root show the difference: the bottom strip starting at y
// 719 under a root 1536 high needs 1536 - 719 = 817, although the bar is only 49 high.
void tst_X11Struts::strutFor_data()
{
    QTest::addColumn<quint32>("edge");
    QTest::addColumn<TRect>("strip");
    QTest::addColumn<QSize>("root");
    QTest::addColumn<StrutPartial>("expected");

    const QSize screen(1024, 768);
    QTest::newRow("top") << ABE_TOP << TRect{0, 0, 1024, 49} << screen
                         << strut({0, 0, 49, 0, 0, 0, 0, 0, 0, 1023, 0, 0});
    // 768 - 719 = 49, and the range goes to the last pair because the edge is the bottom.
    QTest::newRow("bottom, measured from the root's bottom")
        << ABE_BOTTOM << TRect{0, 719, 1024, 768} << screen
        << strut({0, 0, 0, 49, 0, 0, 0, 0, 0, 0, 0, 1023});
    QTest::newRow("left") << ABE_LEFT << TRect{0, 0, 49, 768} << screen
                          << strut({49, 0, 0, 0, 0, 767, 0, 0, 0, 0, 0, 0});
    QTest::newRow("right") << ABE_RIGHT << TRect{975, 0, 1024, 768} << screen
                           << strut({0, 49, 0, 0, 0, 0, 0, 767, 0, 0, 0, 0});
    // The width runs from the root's edge to the far side of the strip, so the second bar of 49
    // pixels asks for 98 and not for its own height.
    QTest::newRow("below another bar: the strut covers both")
        << ABE_TOP << TRect{0, 49, 1024, 98} << screen
        << strut({0, 0, 98, 0, 0, 0, 0, 0, 0, 1023, 0, 0});
    // A root window larger than the bar's screen (a second monitor below and to the right).
    QTest::newRow("bottom of a screen above another")
        << ABE_BOTTOM << TRect{0, 719, 1024, 768} << QSize(2048, 1536)
        << strut({0, 0, 0, 817, 0, 0, 0, 0, 0, 0, 0, 1023});
    // 2048 - 975 = 1073: the 49 pixels of the bar and the 1024 of the monitor beside it.
    QTest::newRow("right of a screen beside another")
        << ABE_RIGHT << TRect{975, 0, 1024, 768} << QSize(2048, 1536)
        << strut({0, 1073, 0, 0, 0, 0, 0, 767, 0, 0, 0, 0});
    QTest::newRow("empty strip: nothing")
        << ABE_TOP << TRect{0, 0, 0, 0} << screen << StrutPartial{};
    // 5 is none of the four edges, so even a strip with an area must give twelve zeros.
    QTest::newRow("no edge: nothing") << 5u << TRect{0, 0, 1024, 49} << screen << StrutPartial{};
}

void tst_X11Struts::strutFor()
{
    QFETCH(quint32, edge);
    QFETCH(TRect, strip);
    QFETCH(QSize, root);
    QFETCH(StrutPartial, expected);
    const StrutPartial s = platform::x11::StrutFor(edge, strip, root);
    QCOMPARE(s.v, expected.v);
    QCOMPARE(s.IsEmpty(), expected.IsEmpty());
    // The short form is the first four numbers alone; the ranges along the edges are dropped.
    QCOMPARE(platform::x11::ToStrut(s),
             (std::array<quint32, 4>{expected.v[0], expected.v[1], expected.v[2], expected.v[3]}));
}

// A strut reaches from the root's edge to the bar, so a bar on an inner edge would also reserve
// the monitor lying between. The rows tell these cases from bars whose reserved area stays on
// their own monitor.
void tst_X11Struts::coversOtherMonitor_data()
{
    using Monitors = QList<TRect>;
    QTest::addColumn<quint32>("edge");
    QTest::addColumn<TRect>("strip");
    QTest::addColumn<QSize>("root");
    QTest::addColumn<Monitors>("monitors");
    QTest::addColumn<bool>("expected");

    const Monitors sideBySide{{0, 0, 1024, 768}, {1024, 0, 2048, 768}};
    const Monitors stacked{{0, 0, 1024, 768}, {0, 768, 1024, 1536}};
    // A larger monitor on the left, a smaller one on the right with nothing below it.
    const Monitors sizes{{0, 0, 1280, 1024}, {1280, 0, 2304, 768}};
    QTest::newRow("one monitor") << ABE_TOP << TRect{0, 0, 1024, 49} << QSize(1024, 768)
                                 << Monitors{{0, 0, 1024, 768}} << false;
    // The strut is 49 deep and its range is x 1024 to 2047, which leaves the left monitor alone.
    QTest::newRow("side by side, top of the right one")
        << ABE_TOP << TRect{1024, 0, 2048, 49} << QSize(2048, 768) << sideBySide << false;
    QTest::newRow("side by side, bottom of the left one")
        << ABE_BOTTOM << TRect{0, 719, 1024, 768} << QSize(2048, 768) << sideBySide << false;
    QTest::newRow("stacked, top of the upper one")
        << ABE_TOP << TRect{0, 0, 1024, 49} << QSize(1024, 1536) << stacked << false;
    // Measured from the root's top the strut is 817 deep, so it takes all 768 rows of the upper
    // monitor before it reaches the bar.
    QTest::newRow("stacked, top of the lower one: over the upper one")
        << ABE_TOP << TRect{0, 768, 1024, 817} << QSize(1024, 1536) << stacked << true;
    // The same from below: 1536 - 719 = 817, which takes in the whole lower monitor.
    QTest::newRow("stacked, bottom of the upper one: over the lower one")
        << ABE_BOTTOM << TRect{0, 719, 1024, 768} << QSize(1024, 1536) << stacked << true;
    QTest::newRow("stacked, bottom of the lower one")
        << ABE_BOTTOM << TRect{0, 1487, 1024, 1536} << QSize(1024, 1536) << stacked << false;
    // The strut is 1024 - 719 = 305 deep, but over x 1280 to 2303 only. The larger monitor ends at
    // x 1280, so the 256 rows below the smaller one belong to no monitor.
    QTest::newRow("different sizes, bottom of the smaller one: over nothing but the gap")
        << ABE_BOTTOM << TRect{1280, 719, 2304, 768} << QSize(2304, 1024) << sizes << false;
    QTest::newRow("no edge") << 5u << TRect{0, 768, 1024, 817} << QSize(1024, 1536) << stacked
                             << false;
}

void tst_X11Struts::coversOtherMonitor()
{
    QFETCH(quint32, edge);
    QFETCH(TRect, strip);
    QFETCH(QSize, root);
    QFETCH(QList<TRect>, monitors);
    QFETCH(bool, expected);
    // The column holds a QList because that is the type the table was declared with; the function
    // is handed a vector built from it.
    QCOMPARE(platform::x11::CoversOtherMonitor(
                 edge, strip, root, std::vector<TRect>(monitors.begin(), monitors.end())),
             expected);
}

void tst_X11Struts::fromStrut()
{
    // The old form reserves the whole length of each edge.
    const StrutPartial s = platform::x11::FromStrut({10, 20, 30, 40}, QSize(1024, 768));
    // Left and right get the range 0 to 767 of the root's height, top and bottom 0 to 1023 of its
    // width, each ending on the last pixel.
    QCOMPARE(s.v, (std::array<quint32, 12>{10, 20, 30, 40, 0, 767, 0, 767, 0, 1023, 0, 1023}));
}

// The way back from struts to half-open rectangles: an inclusive end grows by one, and right and
// bottom widths are taken off the root's size.
void tst_X11Struts::stripsOn_data()
{
    QTest::addColumn<quint32>("edge");
    QTest::addColumn<QList<StrutPartial>>("struts");
    QTest::addColumn<QSize>("root");
    QTest::addColumn<QList<TRect>>("expected");

    const QSize screen(1024, 768);
    // A panel reserving a top strip over x 0..499 and a left one over the whole height.
    const StrutPartial corner = strut({60, 0, 30, 0, 0, 767, 0, 0, 0, 499, 0, 0});
    const StrutPartial bottom24 = strut({0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 1023});
    // Covers y 100 to 299 only, so the strip made from it must end at 300.
    const StrutPartial right40 = strut({0, 40, 0, 0, 0, 0, 100, 299, 0, 0, 0, 0});

    // The end 499 becomes the right side 500. The second strut has no top width and adds no
    // rectangle.
    QTest::newRow("top: the range's last pixel inclusive")
        << ABE_TOP << QList<StrutPartial>{corner, bottom24} << screen
        << QList<TRect>{{0, 0, 500, 30}};
    // One strut may reserve several edges; asked for the left, the same numbers give the 60 pixel
    // column and nothing of the top strip.
    QTest::newRow("left of the same strut")
        << ABE_LEFT << QList<StrutPartial>{corner} << screen << QList<TRect>{{0, 0, 60, 768}};
    QTest::newRow("bottom, measured from the root's bottom")
        << ABE_BOTTOM << QList<StrutPartial>{corner, bottom24} << screen
        << QList<TRect>{{0, 744, 1024, 768}};
    QTest::newRow("right, part of the height") << ABE_RIGHT << QList<StrutPartial>{right40}
                                               << screen << QList<TRect>{{984, 100, 1024, 300}};
    // The strip follows the root that is passed: 2048 - 40 = 2008, where the 1024 wide root gave
    // 984.
    QTest::newRow("right of a larger root")
        << ABE_RIGHT << QList<StrutPartial>{right40} << QSize(2048, 1536)
        << QList<TRect>{{2008, 100, 2048, 300}};
    // A width of zero gives no entry at all, not an empty rectangle in the list.
    QTest::newRow("none on that edge")
        << ABE_RIGHT << QList<StrutPartial>{corner, bottom24} << screen << QList<TRect>{};
    // Another client's numbers are not checked: huge ones stay within 16-bit coordinates.
    QTest::newRow("huge numbers held")
        << ABE_TOP
        << QList<StrutPartial>{strut({0, 0, 0xFFFFFFFF, 0, 0, 0, 0, 0, 0, 0xFFFFFFFF, 0, 0})}
        << screen << QList<TRect>{{0, 0, 65536, 65536}};
    QTest::newRow("no edge") << 5u << QList<StrutPartial>{corner} << screen << QList<TRect>{};
}

void tst_X11Struts::stripsOn()
{
    QFETCH(quint32, edge);
    QFETCH(QList<StrutPartial>, struts);
    QFETCH(QSize, root);
    QFETCH(QList<TRect>, expected);
    const std::vector<StrutPartial> list(struts.begin(), struts.end());
    const std::vector<TRect> strips = platform::x11::StripsOn(edge, list, root);
    QCOMPARE(QList<TRect>(strips.begin(), strips.end()), expected);
}

// Only the side of the rectangle lying on the asked edge may move; the other three stay as they
// were.
void tst_X11Struts::pushedPast_data()
{
    QTest::addColumn<quint32>("edge");
    QTest::addColumn<TRect>("rc");
    QTest::addColumn<QList<StrutPartial>>("struts");
    QTest::addColumn<TRect>("expected");

    const TRect screen{0, 0, 1024, 768};
    const StrutPartial top49 = strut({0, 0, 49, 0, 0, 0, 0, 0, 0, 1023, 0, 0});
    const StrutPartial top30left = strut({0, 0, 30, 0, 0, 0, 0, 0, 0, 499, 0, 0});
    const StrutPartial bottom24 = strut({0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 1023});
    const StrutPartial left60 = strut({60, 0, 0, 0, 0, 767, 0, 0, 0, 0, 0, 0});
    const StrutPartial right40 = strut({0, 40, 0, 0, 0, 0, 0, 767, 0, 0, 0, 0});

    QTest::newRow("nothing in the way") << ABE_TOP << screen << QList<StrutPartial>{} << screen;
    // The two struts overlap, so the result is the larger, 49, and not the sum 79, whatever order
    // they come in.
    QTest::newRow("top: past the largest")
        << ABE_TOP << screen << QList<StrutPartial>{top30left, top49} << TRect{0, 49, 1024, 768};
    // The left strut does overlap the rectangle, but it is no strip of the top edge and so must
    // not move it.
    QTest::newRow("top: only the other edge's struts")
        << ABE_TOP << screen << QList<StrutPartial>{bottom24, left60} << screen;
    // The strip ends before x 500, where the rectangle starts: they touch and share no pixel.
    QTest::newRow("top: a strut beside the range does not count")
        << ABE_TOP << TRect{500, 0, 1024, 768} << QList<StrutPartial>{top30left}
        << TRect{500, 0, 1024, 768};
    // One pixel further left they share the column x 499, and that is enough to move the whole top
    // side to 30.
    QTest::newRow("top: the range's last pixel counts")
        << ABE_TOP << TRect{499, 0, 1024, 768} << QList<StrutPartial>{top30left}
        << TRect{499, 30, 1024, 768};
    QTest::newRow("bottom") << ABE_BOTTOM << screen << QList<StrutPartial>{bottom24, top49}
                            << TRect{0, 0, 1024, 744};
    QTest::newRow("left") << ABE_LEFT << screen << QList<StrutPartial>{left60}
                          << TRect{60, 0, 1024, 768};
    QTest::newRow("right") << ABE_RIGHT << screen << QList<StrutPartial>{right40}
                           << TRect{0, 0, 984, 768};
    QTest::newRow("no edge") << 5u << screen << QList<StrutPartial>{top49} << screen;
}

void tst_X11Struts::pushedPast()
{
    QFETCH(quint32, edge);
    QFETCH(TRect, rc);
    QFETCH(QList<StrutPartial>, struts);
    QFETCH(TRect, expected);
    const std::vector<StrutPartial> list(struts.begin(), struts.end());
    // Runs both steps together: StripsOn picks the rectangles of the edge, PushedPast moves rc
    // beyond them. The root size is fixed here, so each row has to be written for a 1024 by 768
    // root.
    QCOMPARE(platform::PushedPast(edge, rc, platform::x11::StripsOn(edge, list, QSize(1024, 768))),
             expected);
}

QTEST_GUILESS_MAIN(tst_X11Struts)
#include "tst_X11Struts.moc"
