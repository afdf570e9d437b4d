// The layer-surface state a bar or pop-up is given: anchors, margins from the anchored edge, and
// the exclusive zone that keeps the strip the bar reserves the same while it slides.
#include "platform/shell/ShellTypes.h"
#include "platform/shell/wayland/LayerPlacement.h"

#include <QTest>

using namespace platform::appbarmsg;
using namespace platform::wayland;

Q_DECLARE_METATYPE(LayerRole)

namespace
{

const QRect Screen(0, 0, 1024, 768);
constexpr quint32 Horizontal = AnchorLeft | AnchorRight;
constexpr quint32 Vertical = AnchorTop | AnchorBottom;

// The strip the compositor keeps free: the zone plus the margin on the anchored edge (wlroots
// reserves nothing when that sum is not positive).
int reservedStrip(const LayerPlacement& p)
{
    int margin = 0;
    if (p.anchor == (AnchorTop | Horizontal)) margin = p.margins.top();
    if (p.anchor == (AnchorBottom | Horizontal)) margin = p.margins.bottom();
    if (p.anchor == (AnchorLeft | Vertical)) margin = p.margins.left();
    if (p.anchor == (AnchorRight | Vertical)) margin = p.margins.right();
    return p.exclusiveZone > 0 ? std::max(0, p.exclusiveZone + margin) : 0;
}

} // namespace

class tst_LayerPlacement : public QObject
{
    Q_OBJECT

private slots:
    void place_data();
    void place();
    void slidingKeepsTheSliver();
};

void tst_LayerPlacement::place_data()
{
    QTest::addColumn<LayerRole>("role");
    QTest::addColumn<quint32>("edge");
    QTest::addColumn<int>("reserve");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<quint32>("anchor");
    QTest::addColumn<QMargins>("margins");
    QTest::addColumn<int>("zone");
    QTest::addColumn<int>("strip");

    QTest::newRow("docked top") << LayerRole::Docked << ABE_TOP << 49 << QRect(0, 0, 1024, 49)
                                << (AnchorTop | Horizontal) << QMargins() << 49 << 49;
    QTest::newRow("docked bottom")
        << LayerRole::Docked << ABE_BOTTOM << 49 << QRect(0, 719, 1024, 49)
        << (AnchorBottom | Horizontal) << QMargins() << 49 << 49;
    QTest::newRow("docked left") << LayerRole::Docked << ABE_LEFT << 60 << QRect(0, 0, 60, 768)
                                 << (AnchorLeft | Vertical) << QMargins() << 60 << 60;
    QTest::newRow("docked right") << LayerRole::Docked << ABE_RIGHT << 60 << QRect(964, 0, 60, 768)
                                  << (AnchorRight | Vertical) << QMargins() << 60 << 60;
    // Hidden above the top edge with two pixels showing: the margin is negative and the zone,
    // measured from the bar's own top, reaches two pixels into the screen.
    QTest::newRow("auto-hide top, hidden")
        << LayerRole::AutoHide << ABE_TOP << 2 << QRect(0, -47, 1024, 49)
        << (AnchorTop | Horizontal) << QMargins(0, -47, 0, 0) << 49 << 2;
    QTest::newRow("auto-hide top, revealed")
        << LayerRole::AutoHide << ABE_TOP << 2 << QRect(0, 0, 1024, 49) << (AnchorTop | Horizontal)
        << QMargins() << 2 << 2;
    QTest::newRow("auto-hide bottom, hidden")
        << LayerRole::AutoHide << ABE_BOTTOM << 2 << QRect(0, 766, 1024, 49)
        << (AnchorBottom | Horizontal) << QMargins(0, 0, 0, -47) << 49 << 2;
    // Floating and pop-ups sit where they are put, from the output's corner, pushed by nothing.
    QTest::newRow("floating") << LayerRole::Floating << quint32(5) << 0 << QRect(10, 10, 770, 66)
                              << (AnchorTop | AnchorLeft) << QMargins(10, 10, 0, 0) << -1 << 0;
    QTest::newRow("pop-up under a top bar")
        << LayerRole::Popup << quint32(0) << 0 << QRect(654, 49, 200, 300)
        << (AnchorTop | AnchorLeft) << QMargins(654, 49, 0, 0) << -1 << 0;
    // A docked bar that asks for no strip must not claim the whole edge by accident.
    QTest::newRow("docked without a thickness")
        << LayerRole::Docked << ABE_TOP << 0 << QRect(0, 0, 1024, 49) << (AnchorTop | Horizontal)
        << QMargins() << 0 << 0;
    QTest::newRow("an unknown edge floats")
        << LayerRole::Docked << quint32(4) << 49 << QRect(5, 6, 100, 49) << (AnchorTop | AnchorLeft)
        << QMargins(5, 6, 0, 0) << -1 << 0;
}

void tst_LayerPlacement::place()
{
    QFETCH(LayerRole, role);
    QFETCH(quint32, edge);
    QFETCH(int, reserve);
    QFETCH(QRect, window);
    QFETCH(quint32, anchor);
    QFETCH(QMargins, margins);
    QFETCH(int, zone);
    QFETCH(int, strip);

    const LayerPlacement p = placeLayer(role, edge, reserve, window, Screen);
    QCOMPARE(p.anchor, anchor);
    QCOMPARE(p.margins, margins);
    QCOMPARE(p.size, window.size());
    QCOMPARE(p.exclusiveZone, zone);
    QCOMPARE(reservedStrip(p), strip);
}

void tst_LayerPlacement::slidingKeepsTheSliver()
{
    // Every frame of the slide reserves the same sliver, so tiled windows do not jump with it.
    for (int y = -47; y <= 0; ++y) {
        const LayerPlacement p =
            placeLayer(LayerRole::AutoHide, ABE_TOP, 2, QRect(0, y, 1024, 49), Screen);
        QCOMPARE(reservedStrip(p), 2);
    }
    // On a screen that does not start at the origin the margin is measured from its own edge.
    const LayerPlacement p = placeLayer(LayerRole::Docked, ABE_BOTTOM, 49,
                                        QRect(1024, 719, 1024, 49), QRect(1024, 0, 1024, 768));
    QCOMPARE(p.margins, QMargins());
}

QTEST_APPLESS_MAIN(tst_LayerPlacement)
#include "tst_LayerPlacement.moc"
