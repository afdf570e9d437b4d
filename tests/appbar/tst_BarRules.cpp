/*
 * Tables for two decisions that go with placing a bar: where it stands in the z-order, and whether
 * its taskbar button is shown, hidden or left alone. Each row feeds plain values to ZOrderFor or
 * TaskButtonFor and compares the answer, so no window is needed. The rows cover all four z-order
 * combinations, but only a selection of entry and edge pairs.
 */
#include "AppBarTestSupport.h"
#include "appbar/BarRules.h"

#include <QTest>

using namespace appbar;
using E = TAppBarEdge;
using T = TAppBarTaskEntry;

// QTest columns travel as QVariant, so these types need a metatype; the macro has to stand at
// global scope, ahead of the addColumn calls that use it.
Q_DECLARE_METATYPE(TInsertAfter)
Q_DECLARE_METATYPE(TAppBarTaskEntry)
Q_DECLARE_METATYPE(std::optional<bool>)

// What an application of the edge does besides placing the bar.
class tst_BarRules : public QObject
{
    Q_OBJECT

private slots:
    void zOrder_data();
    void zOrder();
    void taskButton_data();
    void taskButton();
};

void tst_BarRules::zOrder_data()
{
    QTest::addColumn<bool>("alwaysOnTop");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<TInsertAfter>("expected");

    QTest::newRow("on top") << true << false << TInsertAfter::TopMost;
    QTest::newRow("on top, a full-screen application: beneath")
        << true << true << TInsertAfter::Bottom;
    // Without the on-top setting the full-screen flag changes nothing: both remaining rows give
    // NoTopMost.
    QTest::newRow("not on top") << false << false << TInsertAfter::NoTopMost;
    QTest::newRow("not on top, a full-screen application")
        << false << true << TInsertAfter::NoTopMost;
}

void tst_BarRules::zOrder()
{
    QFETCH(bool, alwaysOnTop);
    QFETCH(bool, fullScreen);
    QFETCH(TInsertAfter, expected);
    // Compared as int so that a failure prints the two numbers.
    QCOMPARE(int(ZOrderFor(alwaysOnTop, fullScreen)), int(expected));
}

void tst_BarRules::taskButton_data()
{
    QTest::addColumn<TAppBarTaskEntry>("entry");
    QTest::addColumn<TAppBarEdge>("edge");
    QTest::addColumn<std::optional<bool>>("expected");

    const std::optional<bool> shown = true;
    const std::optional<bool> hidden = false;
    // Left empty on purpose: an empty optional means the button isn't to be changed, and it
    // doesn't compare equal to one holding false.
    const std::optional<bool> untouched;
    QTest::newRow("show, docked") << T::abtShow << E::abeTop << shown;
    QTest::newRow("show, unknown") << T::abtShow << E::abeUnknown << shown;
    QTest::newRow("hide, floating") << T::abtHide << E::abeFloat << hidden;
    QTest::newRow("hide, unknown") << T::abtHide << E::abeUnknown << hidden;
    QTest::newRow("float dependent, floating") << T::abtFloatDependent << E::abeFloat << shown;
    QTest::newRow("float dependent, top") << T::abtFloatDependent << E::abeTop << hidden;
    QTest::newRow("float dependent, left") << T::abtFloatDependent << E::abeLeft << hidden;
    QTest::newRow("float dependent, bottom") << T::abtFloatDependent << E::abeBottom << hidden;
    // Only the float-dependent entry needs to know the edge; with an unknown one it has no answer,
    // whereas show and hide above still give theirs.
    QTest::newRow("float dependent, unknown: untouched")
        << T::abtFloatDependent << E::abeUnknown << untouched;
}

void tst_BarRules::taskButton()
{
    QFETCH(TAppBarTaskEntry, entry);
    QFETCH(TAppBarEdge, edge);
    QFETCH(std::optional<bool>, expected);
    QCOMPARE(TaskButtonFor(entry, edge), expected);
}

QTEST_GUILESS_MAIN(tst_BarRules)
#include "tst_BarRules.moc"
