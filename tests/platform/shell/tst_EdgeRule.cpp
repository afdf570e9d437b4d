// The rule both shells dock bars by: a bar lies against the strips already reserved on its edge.
#include "AppBarTestSupport.h"
#include "platform/shell/EdgeRule.h"

#include <QTest>
#include <optional>

using namespace platform::appbarmsg;
using Strips = QList<TRect>;

// The tables below carry these types in QVariants, which works only for types declared to the
// meta-type system. The alias is needed because a template type is easier to name in the macro and
// in QFETCH.
Q_DECLARE_METATYPE(Strips)
Q_DECLARE_METATYPE(std::optional<TRect>)

namespace
{

// The sides are left, top, right, bottom, with right and bottom just outside the rectangle: this
// one is 1024 wide and 768 high, and a strip starting at x = 1024 does not overlap it.
constexpr TRect kScreen{0, 0, 1024, 768};

// The tables hold QList, while the rule's functions are called with std::vector.
std::vector<TRect> vec(const Strips& strips)
{
    return std::vector<TRect>(strips.begin(), strips.end());
}

} // namespace

// Each test is a pair: the _data slot fills a table and Qt Test runs the slot of the same name
// once per row. Most tables end with edge 5, which is none of the four edge codes and must leave
// the rectangle untouched or hold nothing.
class tst_EdgeRule : public QObject
{
    Q_OBJECT

private slots:
    void withoutStrip_data();
    void withoutStrip();
    void pushedPast_data();
    void pushedPast();
    void stripAgainst_data();
    void stripAgainst();
    void placedStrip_data();
    void placedStrip();
    void unlistedStrip_data();
    void unlistedStrip();
    void clearOfSides_data();
    void clearOfSides();
    void monitorWorkArea_data();
    void monitorWorkArea();
};

// Taking a strip from an area moves only the side at the given edge, to the strip's inner side,
// and never outwards again. For the top edge the new top is the larger of the area's top and the
// strip's bottom: 0 and 49 give 49.
void tst_EdgeRule::withoutStrip_data()
{
    QTest::addColumn<quint32>("edge");
    QTest::addColumn<TRect>("area");
    QTest::addColumn<TRect>("strip");
    QTest::addColumn<TRect>("expected");

    QTest::newRow("top") << ABE_TOP << kScreen << TRect{0, 0, 1024, 49} << TRect{0, 49, 1024, 768};
    QTest::newRow("bottom") << ABE_BOTTOM << kScreen << TRect{0, 719, 1024, 768}
                            << TRect{0, 0, 1024, 719};
    QTest::newRow("left") << ABE_LEFT << kScreen << TRect{0, 0, 30, 768} << TRect{30, 0, 1024, 768};
    QTest::newRow("right") << ABE_RIGHT << kScreen << TRect{994, 0, 1024, 768}
                           << TRect{0, 0, 994, 768};
    // The area's top of 60 is already past the strip's bottom of 49, so taking the strip away must
    // not pull it back to 49.
    QTest::newRow("top, the area already further in: stays")
        << ABE_TOP << TRect{0, 60, 1024, 768} << TRect{0, 0, 1024, 49} << TRect{0, 60, 1024, 768};
    QTest::newRow("right, the area already further in: stays")
        << ABE_RIGHT << TRect{0, 0, 900, 768} << TRect{994, 0, 1024, 768} << TRect{0, 0, 900, 768};
    // The work area loses the whole strip's depth, wherever along the edge the strip lies.
    QTest::newRow("top, a strip beside the area still counts")
        << ABE_TOP << TRect{600, 0, 1024, 768} << TRect{0, 0, 500, 40} << TRect{600, 40, 1024, 768};
    // The area starts at -10 so that the empty strip is noticed: comparing sides alone would move
    // the top from -10 to the strip's bottom of 0.
    QTest::newRow("no thickness: reserves nothing")
        << ABE_TOP << TRect{-10, -10, 1024, 768} << TRect{} << TRect{-10, -10, 1024, 768};
    // Left and right are both 40, so the strip has a position but no width. Comparing sides alone
    // would move the area's left from 0 to 40.
    QTest::newRow("left, no width: reserves nothing")
        << ABE_LEFT << kScreen << TRect{40, 0, 40, 768} << kScreen;
    QTest::newRow("no edge") << 5u << kScreen << TRect{0, 0, 1024, 49} << kScreen;
}

void tst_EdgeRule::withoutStrip()
{
    QFETCH(quint32, edge);
    QFETCH(TRect, area);
    QFETCH(TRect, strip);
    QFETCH(TRect, expected);
    QCOMPARE(platform::WithoutStrip(edge, area, strip), expected);
}

// Unlike withoutStrip, a strip counts here only where it overlaps the range along the edge. The
// range gives up depth at the given edge until it is past the strips that count, and its other
// three sides stay.
void tst_EdgeRule::pushedPast_data()
{
    QTest::addColumn<quint32>("edge");
    QTest::addColumn<TRect>("rc");
    QTest::addColumn<Strips>("others");
    QTest::addColumn<TRect>("expected");

    const TRect top49{0, 0, 1024, 49};
    const TRect top98{0, 49, 1024, 98}; // a second bar below the first
    const TRect topLeftHalf{0, 0, 500, 30};

    QTest::newRow("nothing in the way") << ABE_TOP << kScreen << Strips{} << kScreen;
    QTest::newRow("top: past one")
        << ABE_TOP << kScreen << Strips{top49} << TRect{0, 49, 1024, 768};
    // The deeper strip is listed first on purpose. The top must end at 98 although the strip
    // touching the screen's edge, which ends at 49, comes last, so the answer cannot depend on the
    // order of the list.
    QTest::newRow("top: past two stacked, in either order")
        << ABE_TOP << kScreen << Strips{top98, top49} << TRect{0, 98, 1024, 768};
    // The depths 30 and 49 are not added up: the range goes to 49, the deeper of the two.
    QTest::newRow("top: past the deepest of two side by side")
        << ABE_TOP << kScreen << Strips{topLeftHalf, top49} << TRect{0, 49, 1024, 768};
    // The strip covers x up to but not including 500, where the range begins, so they share no
    // column.
    QTest::newRow("top: a strip beside the range does not count")
        << ABE_TOP << TRect{500, 0, 1024, 768} << Strips{topLeftHalf} << TRect{500, 0, 1024, 768};
    // Starting at 499, the range shares the single column 499 with the strip, and that is enough
    // to move its whole top to 30.
    QTest::newRow("top: one shared pixel counts")
        << ABE_TOP << TRect{499, 0, 1024, 768} << Strips{topLeftHalf} << TRect{499, 30, 1024, 768};
    QTest::newRow("top: touching from the right does not count")
        << ABE_TOP << kScreen << Strips{TRect{1024, 0, 2048, 60}} << kScreen;
    // The empty strip's point at 0, 0 lies inside this range, which starts at -100. If it counted,
    // the top would jump from -100 to 0.
    QTest::newRow("top: an empty strip does not count")
        << ABE_TOP << TRect{-100, -100, 1024, 768} << Strips{TRect{}}
        << TRect{-100, -100, 1024, 768};
    QTest::newRow("bottom") << ABE_BOTTOM << kScreen << Strips{TRect{0, 744, 1024, 768}}
                            << TRect{0, 0, 1024, 744};
    QTest::newRow("left") << ABE_LEFT << kScreen << Strips{TRect{0, 0, 60, 768}}
                          << TRect{60, 0, 1024, 768};
    // For a side edge the overlap is judged vertically: the strip ends at y = 400, where the range
    // begins.
    QTest::newRow("left: a strip above the range does not count")
        << ABE_LEFT << TRect{0, 400, 1024, 768} << Strips{TRect{0, 0, 60, 400}}
        << TRect{0, 400, 1024, 768};
    QTest::newRow("right") << ABE_RIGHT << kScreen << Strips{TRect{984, 0, 1024, 768}}
                           << TRect{0, 0, 984, 768};
    QTest::newRow("no edge") << 5u << kScreen << Strips{top49} << kScreen;
}

void tst_EdgeRule::pushedPast()
{
    QFETCH(quint32, edge);
    QFETCH(TRect, rc);
    QFETCH(Strips, others);
    QFETCH(TRect, expected);
    QCOMPARE(platform::PushedPast(edge, rc, vec(others)), expected);
}

// A strip that sticks out of the area at its edge is shifted as a whole until it lies against the
// area's side, keeping its thickness. Its extent along the edge is not cut to the area.
void tst_EdgeRule::stripAgainst_data()
{
    QTest::addColumn<quint32>("edge");
    QTest::addColumn<TRect>("strip");
    QTest::addColumn<TRect>("area");
    QTest::addColumn<TRect>("expected");

    // The area is inset on all four sides, so a strip wrongly shortened along its edge would show:
    // the expected top strips still run from 0 to 1024, not from 30 to 994.
    const TRect area{30, 40, 994, 728};
    // The top goes from 0 to the area's 40 and the bottom follows by the same 40, from 49 to 89.
    QTest::newRow("top, outside: moved in")
        << ABE_TOP << TRect{0, 0, 1024, 49} << area << TRect{0, 40, 1024, 89};
    QTest::newRow("top, inside: stays")
        << ABE_TOP << TRect{0, 50, 1024, 99} << area << TRect{0, 50, 1024, 99};
    // At the far edges the outer side leads: 768 goes to 728, and 719 follows to 679.
    QTest::newRow("bottom") << ABE_BOTTOM << TRect{0, 719, 1024, 768} << area
                            << TRect{0, 679, 1024, 728};
    QTest::newRow("left") << ABE_LEFT << TRect{0, 0, 49, 768} << area << TRect{30, 0, 79, 768};
    QTest::newRow("right") << ABE_RIGHT << TRect{975, 0, 1024, 768} << area
                           << TRect{945, 0, 994, 768};
    QTest::newRow("no edge") << 5u << TRect{0, 0, 1024, 49} << area << TRect{0, 0, 1024, 49};
}

void tst_EdgeRule::stripAgainst()
{
    QFETCH(quint32, edge);
    QFETCH(TRect, strip);
    QFETCH(TRect, area);
    QFETCH(TRect, expected);
    QCOMPARE(platform::StripAgainst(edge, strip, area), expected);
}

// This joins the two rules above: the strip gives way to the others that overlap it along the
// edge, and it is shifted rather than squeezed, so its thickness survives.
void tst_EdgeRule::placedStrip_data()
{
    QTest::addColumn<quint32>("edge");
    QTest::addColumn<TRect>("strip");
    QTest::addColumn<Strips>("others");
    QTest::addColumn<TRect>("expected");

    QTest::newRow("nothing in the way: as asked")
        << ABE_TOP << TRect{0, 0, 1024, 49} << Strips{} << TRect{0, 0, 1024, 49};
    // The other bar is 49 deep, so the strip, 30 thick, moves from 0..30 to 49..79.
    QTest::newRow("top: moved below the other, thickness kept")
        << ABE_TOP << TRect{0, 0, 1024, 30} << Strips{TRect{0, 0, 1024, 49}}
        << TRect{0, 49, 1024, 79};
    QTest::newRow("top: past two, thickness kept")
        << ABE_TOP << TRect{0, 0, 1024, 49} << Strips{TRect{0, 49, 1024, 98}, TRect{0, 0, 1024, 49}}
        << TRect{0, 98, 1024, 147};
    // The gap from 49 to 60 stays: a strip is moved only when something is in the way, never
    // pulled back towards the edge.
    QTest::newRow("top: already below the other: stays")
        << ABE_TOP << TRect{0, 60, 1024, 90} << Strips{TRect{0, 0, 1024, 49}}
        << TRect{0, 60, 1024, 90};
    QTest::newRow("top: beside the other: stays")
        << ABE_TOP << TRect{600, 0, 1024, 49} << Strips{TRect{0, 0, 500, 40}}
        << TRect{600, 0, 1024, 49};
    // The other strip begins at 728, so the asked 738..768, 30 thick, becomes 698..728.
    QTest::newRow("bottom") << ABE_BOTTOM << TRect{0, 738, 1024, 768}
                            << Strips{TRect{0, 728, 1024, 768}} << TRect{0, 698, 1024, 728};
    QTest::newRow("left") << ABE_LEFT << TRect{0, 0, 30, 768} << Strips{TRect{0, 0, 30, 768}}
                          << TRect{30, 0, 60, 768};
    QTest::newRow("right") << ABE_RIGHT << TRect{994, 0, 1024, 768}
                           << Strips{TRect{994, 0, 1024, 768}} << TRect{964, 0, 994, 768};
    QTest::newRow("no edge") << 5u << TRect{0, 0, 1024, 49} << Strips{TRect{0, 0, 1024, 49}}
                             << TRect{0, 0, 1024, 49};
}

void tst_EdgeRule::placedStrip()
{
    QFETCH(quint32, edge);
    QFETCH(TRect, strip);
    QFETCH(Strips, others);
    QFETCH(TRect, expected);
    QCOMPARE(platform::PlacedStrip(edge, strip, vec(others)), expected);
}

// The work area shows how much is held at an edge, and the listed strips show how much of that is
// known. The answer has three forms: a strip that the list does not explain, an empty rectangle
// when nothing is held, and no value when a listed strip is deep enough to hide whatever else is
// there.
void tst_EdgeRule::unlistedStrip_data()
{
    QTest::addColumn<quint32>("edge");
    QTest::addColumn<TRect>("workArea");
    QTest::addColumn<Strips>("listed");
    QTest::addColumn<std::optional<TRect>>("expected");

    // No value means that it cannot be told, which callers must keep apart from the empty
    // rectangle below, meaning that nothing is held.
    const std::optional<TRect> unseen;
    QTest::newRow("icewm's task bar, no strut at all")
        << ABE_BOTTOM << TRect{0, 0, 1024, 742} << Strips{}
        << std::optional(TRect{0, 742, 1024, 768});
    // The listed strip starts at 719 but the work area ends at 693. The answer is the whole depth
    // from 693 to the screen's side at 768, the listed 49 included, not just the 26 beyond it.
    QTest::newRow("beyond a bar's strut: the desktop holds more")
        << ABE_BOTTOM << TRect{0, 0, 1024, 693} << Strips{{0, 719, 1024, 768}}
        << std::optional(TRect{0, 693, 1024, 768});
    QTest::newRow("a strut that reaches as far explains it")
        << ABE_BOTTOM << TRect{0, 0, 1024, 693} << Strips{{0, 693, 1024, 768}} << unseen;
    // The work area loses only 20 while the listed strip is 49 deep, so anything up to that depth
    // could lie under it.
    QTest::newRow("a strut that reaches further: whatever lies beneath is unseen")
        << ABE_TOP << TRect{0, 20, 1024, 768} << Strips{{0, 0, 1024, 49}} << unseen;
    QTest::newRow("a short strut along the edge counts by its depth")
        << ABE_TOP << TRect{0, 49, 1024, 768} << Strips{{0, 0, 300, 49}} << unseen;
    // The work area is shortened at the bottom, but the edge asked about is the top, where it
    // still starts at 0. That settles it as nothing held, whatever the list says.
    QTest::newRow("the work area at the screen's side: nothing held")
        << ABE_TOP << TRect{0, 0, 1024, 742} << Strips{{0, 0, 1024, 49}} << std::optional(TRect{});
    QTest::newRow("a work area past the screen holds nothing")
        << ABE_LEFT << TRect{-5, 0, 1024, 768} << Strips{} << std::optional(TRect{});
    QTest::newRow("left") << ABE_LEFT << TRect{60, 0, 1024, 768} << Strips{{0, 0, 40, 768}}
                          << std::optional(TRect{0, 0, 60, 768});
    QTest::newRow("right") << ABE_RIGHT << TRect{0, 0, 964, 768} << Strips{}
                           << std::optional(TRect{964, 0, 1024, 768});
    QTest::newRow("no edge") << 5u << TRect{0, 0, 1024, 742} << Strips{} << std::optional(TRect{});
}

void tst_EdgeRule::unlistedStrip()
{
    QFETCH(quint32, edge);
    QFETCH(TRect, workArea);
    QFETCH(Strips, listed);
    QFETCH(std::optional<TRect>, expected);
    const std::optional<TRect> got = platform::UnlistedStrip(edge, kScreen, workArea, vec(listed));
    // A failed comparison leaves the function, so past this line both have a value or neither has,
    // and testing got alone is enough before reading both.
    QCOMPARE(got.has_value(), expected.has_value());
    if (got) QCOMPARE(*got, *expected);
}

// The rectangle is shortened along its edge to make room for panels on the two neighbouring sides.
// The probe, not the rectangle itself, decides which panels are in the way: only those that
// overlap it count.
void tst_EdgeRule::clearOfSides_data()
{
    QTest::addColumn<quint32>("edge");
    QTest::addColumn<TRect>("rc");
    QTest::addColumn<TRect>("probe");
    QTest::addColumn<Strips>("first");  // at the left (top) side
    QTest::addColumn<Strips>("second"); // at the right (bottom) side
    QTest::addColumn<TRect>("expected");

    const TRect top{0, 0, 1024, 49};
    const TRect leftPanel{0, 0, 40, 768};
    const TRect rightPanel{984, 0, 1024, 768};
    QTest::newRow("top, nothing at the sides")
        << ABE_TOP << top << top << Strips{} << Strips{} << top;
    QTest::newRow("top, beside a panel down the left")
        << ABE_TOP << top << top << Strips{leftPanel} << Strips{} << TRect{40, 0, 1024, 49};
    // The left panel ends at 40 and the right one begins at 984, so the bar runs from 40 to 984
    // and keeps its depth of 49.
    QTest::newRow("top, between panels down both sides")
        << ABE_TOP << top << top << Strips{leftPanel} << Strips{rightPanel}
        << TRect{40, 0, 984, 49};
    QTest::newRow("bottom, a left panel only in the upper half does not count")
        << ABE_BOTTOM << TRect{0, 719, 1024, 768} << TRect{0, 719, 1024, 768}
        << Strips{TRect{0, 0, 40, 400}} << Strips{} << TRect{0, 719, 1024, 768};
    // The whole screen would overlap both panels. Probed along the bottom line only, the left
    // panel, which ends at 767, stops one pixel short and is ignored, while the right one reaches
    // 768 and cuts the range to 984.
    QTest::newRow("bottom, the whole screen asked about, probed along its bottom line")
        << ABE_BOTTOM << kScreen << platform::EdgeLine(ABE_BOTTOM, kScreen)
        << Strips{TRect{0, 0, 40, 767}} << Strips{TRect{984, 0, 1024, 768}}
        << TRect{0, 0, 984, 768};
    // For a vertical edge the first list holds panels at the top, so the bar's top moves from 0 to
    // 30.
    QTest::newRow("left, below a panel along the top")
        << ABE_LEFT << TRect{0, 0, 60, 768} << TRect{0, 0, 60, 768} << Strips{TRect{0, 0, 1024, 30}}
        << Strips{} << TRect{0, 30, 60, 768};
    QTest::newRow("no edge") << 5u << top << top << Strips{leftPanel} << Strips{} << top;
}

void tst_EdgeRule::clearOfSides()
{
    QFETCH(quint32, edge);
    QFETCH(TRect, rc);
    QFETCH(TRect, probe);
    QFETCH(Strips, first);
    QFETCH(Strips, second);
    QFETCH(TRect, expected);
    QCOMPARE(platform::ClearOfSides(edge, rc, probe, {vec(first), vec(second)}), expected);
}

void tst_EdgeRule::monitorWorkArea_data()
{
    // The strips reserved at each edge, in screen coordinates, as struts give them.
    QTest::addColumn<TRect>("monitor");
    // There is no column for the right edge: the test passes an empty list there.
    QTest::addColumn<Strips>("top");
    QTest::addColumn<Strips>("bottom");
    QTest::addColumn<Strips>("left");
    QTest::addColumn<TRect>("expected");

    const TRect left{0, 0, 1024, 768};
    const TRect right{1024, 0, 2048, 768};
    const TRect lower{0, 768, 1024, 1536};
    const TRect rightTop{1024, 0, 2048, 49};
    QTest::newRow("side by side: a bar at the top of the right monitor")
        << right << Strips{rightTop} << Strips{} << Strips{} << TRect{1024, 49, 2048, 768};
    // The strip starts at x = 1024, where the left monitor ends, so nothing is taken from it.
    QTest::newRow("side by side: the left monitor keeps its height")
        << left << Strips{rightTop} << Strips{} << Strips{} << left;
    // Both strips start at the screen's top, and the second one's depth of 79 already includes the
    // panel's 30, so the deeper one decides.
    QTest::newRow("side by side: a panel across both, and a bar below it on the right")
        << right << Strips{TRect{0, 0, 2048, 30}, TRect{1024, 0, 2048, 79}} << Strips{} << Strips{}
        << TRect{1024, 79, 2048, 768};
    QTest::newRow("side by side: a panel down the left side of the left monitor")
        << right << Strips{} << Strips{} << Strips{TRect{0, 0, 40, 768}} << right;
    QTest::newRow("stacked: the upper monitor's top strip leaves the lower one")
        << lower << Strips{TRect{0, 0, 1024, 49}} << Strips{} << Strips{} << lower;
    // The strip is measured from the top of the whole screen, so it is 798 deep but takes only 30
    // from this monitor, which begins at 768.
    QTest::newRow("stacked: a strut at the top of the lower one, from the screen's top")
        << lower << Strips{TRect{0, 0, 1024, 768 + 30}} << Strips{} << Strips{}
        << TRect{0, 798, 1024, 1536};
    QTest::newRow("stacked: a bar at the top of the lower one leaves the upper one")
        << left << Strips{TRect{0, 768, 1024, 817}} << Strips{} << Strips{} << left;
    QTest::newRow("stacked: a bottom strip of the lower one leaves the upper one")
        << left << Strips{} << Strips{TRect{0, 1487, 1024, 1536}} << Strips{} << left;
    // The strip reaches 900 while the monitor ends at 768. The bottom is carried along to 900,
    // which leaves a height of 0 instead of -132.
    QTest::newRow("a strip past the far side: empty, not inside out")
        << right << Strips{TRect{1024, 0, 2048, 900}} << Strips{} << Strips{}
        << TRect{1024, 900, 2048, 900};
}

void tst_EdgeRule::monitorWorkArea()
{
    QFETCH(TRect, monitor);
    QFETCH(Strips, top);
    QFETCH(Strips, bottom);
    QFETCH(Strips, left);
    QFETCH(TRect, expected);
    // The four lists go in as left, top, right, bottom. Swapping two of them would still compile.
    const TRect area = platform::MonitorWorkArea(monitor, {vec(left), vec(top), {}, vec(bottom)});
    QCOMPARE(area, expected);
    QVERIFY(area.Width() >= 0 && area.Height() >= 0);
}

QTEST_GUILESS_MAIN(tst_EdgeRule)
#include "tst_EdgeRule.moc"
