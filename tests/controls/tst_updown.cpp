/*
 * Exercises a TUpDown both by direct ClickButton calls and by mouse presses on a shown stage,
 * checking position, signal order, repeat timing and the painted arrows. A step runs OnChanging
 * first, then moves the position, then reports OnClick, and the tests record the signals to pin
 * that order. The repeat timer is reached by its object name, so the repeat tests send its ticks
 * themselves instead of waiting for them. Tests whose names have a _data twin run once per row of
 * it.
 */
#include "ControlsTestSupport.h"
#include "controls/UpDown.h"

#include <QSignalSpy>
#include <QTimer>
#include <QTimerEvent>

using namespace testsupport;

namespace
{

// Spells a button as the expected logs and the "button" column do; a value other than btNext reads
// "prev".
QString Name(TUDBtnType b)
{
    return b == TUDBtnType::btNext ? QStringLiteral("next") : QStringLiteral("prev");
}

// Delivers one tick of the control's repeat timer without waiting for it.
void Tick(TUpDown* updown)
{
    auto* timer = updown->findChild<QTimer*>(QStringLiteral("repeatTimer"));
    QVERIFY(timer);
    // A stopped timer has no valid id, so the event below would match nothing. Callers also rely
    // on this check to show that the repeat is still running. A failed check returns from this
    // helper only, and the calling test carries on.
    QVERIFY(timer->isActive());
    QTimerEvent tick(timer->timerId());
    QCoreApplication::sendEvent(timer, &tick);
}

} // namespace

class TestUpDown : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UseTestPalette(); }

    void clickButton_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<bool>("next");
        QTest::addColumn<int>("handlerSets");
        QTest::addColumn<bool>("allow");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("clicks");

        // Range 0..2 as in the main window; handlerSets -1 leaves the position alone.
        QTest::newRow("next steps up") << 1 << false << true << -1 << true << 2 << true;
        QTest::newRow("previous steps down") << 1 << false << false << -1 << true << 0 << true;
        // OnChanging is still expected here ("changing 2"); only the step and OnClick are missing.
        QTest::newRow("next at the top does nothing")
            << 2 << false << true << -1 << true << 2 << false;
        QTest::newRow("previous at the bottom does nothing")
            << 0 << false << false << -1 << true << 0 << false;
        QTest::newRow("wrap past the top") << 2 << true << true << -1 << true << 0 << true;
        QTest::newRow("wrap past the bottom") << 0 << true << false << -1 << true << 2 << true;
        // The step starts from the position the handler left: 2 is set back to 1, then next makes
        // it 2 again, and this time a click is reported.
        QTest::newRow("handler resets to 1 at the top")
            << 2 << false << true << 1 << true << 2 << true;
        QTest::newRow("handler resets to 1 at the bottom")
            << 0 << false << false << 1 << true << 0 << true;
        QTest::newRow("handler forbids") << 1 << false << true << -1 << false << 1 << false;
        // The handler's 7 is cut to the maximum, 2. Next then finds itself at the top without
        // wrap, so the position stays 2 and no click follows.
        QTest::newRow("handler's position is clamped")
            << 1 << false << true << 7 << true << 2 << false;
    }

    void clickButton()
    {
        QFETCH(int, start);
        QFETCH(bool, wrap);
        QFETCH(bool, next);
        QFETCH(int, handlerSets);
        QFETCH(bool, allow);
        QFETCH(int, position);
        QFETCH(bool, clicks);

        TUpDown updown;
        // The range goes in before the position, because setPosition clamps to the range in force.
        updown.setMin(0);
        updown.setMax(2);
        updown.setPosition(start);
        updown.setWrap(wrap);
        QStringList log;
        connect(&updown, &TUpDown::OnChanging, [&](bool& allowChange) {
            // Logged before the handler moves the position, so the entry shows the value from
            // before the step.
            log << QStringLiteral("changing %1").arg(updown.Position());
            if (handlerSets >= 0) updown.setPosition(handlerSets);
            allowChange = allow;
        });
        connect(&updown, &TUpDown::OnClick, [&](TUDBtnType b) {
            log << QStringLiteral("click %1 at %2").arg(Name(b)).arg(updown.Position());
        });

        updown.ClickButton(next ? TUDBtnType::btNext : TUDBtnType::btPrev);
        QCOMPARE(updown.Position(), position);
        // One log holds both signals, so comparing it checks their order as well as their number.
        // "next steps up" expects "changing 1", then "click next at 2".
        QStringList expected{QStringLiteral("changing %1").arg(start)};
        if (clicks)
            expected << QStringLiteral("click %1 at %2").arg(next ? "next" : "prev").arg(position);
        QCOMPARE(log, expected);
    }

    void pressOnArrows_data()
    {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("arrowsLeft");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("button");

        QTest::newRow("tune left arrow")
            << false << false << QSize(107, 16) << QPoint(5, 8) << "prev";
        // A width of 107 splits at 107 / 2 = 53: columns 0 to 52 are the left arrow, 53 to 106 the
        // right one. This row and the next sit on either side of that edge.
        QTest::newRow("tune left arrow's last pixel")
            << false << false << QSize(107, 16) << QPoint(52, 15) << "prev";
        QTest::newRow("tune right arrow's first pixel")
            << false << false << QSize(107, 16) << QPoint(53, 0) << "next";
        QTest::newRow("tune right arrow")
            << false << false << QSize(107, 16) << QPoint(100, 8) << "next";
        QTest::newRow("seek keeps previous on the left")
            << false << true << QSize(107, 16) << QPoint(5, 8) << "prev";
        QTest::newRow("seek keeps next on the right")
            << false << true << QSize(107, 16) << QPoint(100, 8) << "next";
        QTest::newRow("volume upper arrow")
            << true << false << QSize(16, 36) << QPoint(8, 2) << "next";
        QTest::newRow("volume lower arrow")
            << true << false << QSize(16, 36) << QPoint(8, 30) << "prev";
        // Half of 36 is 18, and row 18 already belongs to the lower arrow.
        QTest::newRow("volume boundary")
            << true << false << QSize(16, 36) << QPoint(8, 18) << "prev";
    }

    // A press acts at once; the release adds nothing.
    void pressOnArrows()
    {
        QFETCH(bool, vertical);
        QFETCH(bool, arrowsLeft);
        QFETCH(QSize, size);
        QFETCH(QPoint, at);
        QFETCH(QString, button);

        Stage stage;
        auto* updown = new TUpDown(&stage);
        updown->setOrientation(vertical ? TUDOrientation::udVertical
                                        : TUDOrientation::udHorizontal);
        updown->setArrowsLeft(arrowsLeft);
        updown->setGeometry(QRect(QPoint(20, 20), size));
        updown->setMin(0);
        updown->setMax(2);
        // From the middle of the range either arrow can step, so a missing click cannot be blamed
        // on a limit.
        updown->setPosition(1);
        QVERIFY(stage.showAndWait());
        QStringList clicks;
        connect(updown, &TUpDown::OnClick, [&](TUDBtnType b) { clicks << Name(b); });

        Mouse mouse(updown);
        mouse.press(at);
        QCOMPARE(clicks, QStringList{button});
        mouse.release(at);
        QCOMPARE(clicks, QStringList{button});
    }

    // Follows one hold through its first delay, the faster or slower repeats after it, a pause off
    // the arrow and the release.
    void holdingRepeatsWhileOverTheArrow()
    {
        Stage stage;
        auto* updown = new TUpDown(&stage);
        updown->setOrientation(TUDOrientation::udHorizontal);
        updown->setGeometry(20, 20, 107, 16);
        updown->setMin(0);
        updown->setMax(2);
        updown->setPosition(1);
        // Puts the position back to 1 before each step, so next can go from 1 to 2 every time.
        // Without it the first repeat would already be at the top and give no click.
        connect(updown, &TUpDown::OnChanging, [&](bool&) { updown->setPosition(1); });
        QVERIFY(stage.showAndWait());
        QSignalSpy clicks(updown, &TUpDown::OnClick);
        auto* timer = updown->findChild<QTimer*>(QStringLiteral("repeatTimer"));
        QVERIFY(timer);

        Mouse mouse(updown);
        mouse.press(QPoint(100, 8));
        QCOMPARE(clicks.count(), 1);
        // The press arms the timer with the first delay; the first tick then switches it to the
        // repeat interval.
        QCOMPARE(timer->interval(), TUpDown::RepeatDelayMs);
        Tick(updown);
        QCOMPARE(clicks.count(), 2);
        QCOMPARE(timer->interval(), TUpDown::RepeatIntervalMs);
        Tick(updown);
        QCOMPARE(clicks.count(), 3);

        mouse.move(QPoint(10, 8)); // onto the other arrow: the held one pops up and pauses
        // Tick also checks that the timer is active, so the pause is a tick without effect, not a
        // stopped timer.
        Tick(updown);
        QCOMPARE(clicks.count(), 3);
        // Column 90 is past 53, back on the held arrow, and the repeat resumes without a new
        // press.
        mouse.move(QPoint(90, 4));
        Tick(updown);
        QCOMPARE(clicks.count(), 4);
        for (const QList<QVariant>& args : clicks)
            QCOMPARE(args.at(0).value<TUDBtnType>(), TUDBtnType::btNext);

        mouse.release(QPoint(90, 4));
        QVERIFY(!timer->isActive());
        QCOMPARE(clicks.count(), 4);
    }

    // A click's handler may block longer than the repeat delay (a tuning takes 400 ms). The
    // repeat must not already be counting while it runs, or the release queued meanwhile comes
    // after an overdue repeat and one click steps twice.
    void repeatStartsOnlyAfterTheClickHandler()
    {
        // No orientation is set, as it does not matter here: from 1 both arrows can step, so the
        // press gives a click whichever it hits.
        Stage stage;
        auto* updown = new TUpDown(&stage);
        updown->setGeometry(20, 20, 107, 16);
        updown->setMin(0);
        updown->setMax(2);
        updown->setPosition(1);
        QVERIFY(stage.showAndWait());
        auto* timer = updown->findChild<QTimer*>(QStringLiteral("repeatTimer"));
        QVERIFY(timer);
        int clicks = 0;
        // Starts as true so that the check below can pass only if the handler ran and saw the
        // timer stopped.
        bool activeDuringClick = true;
        connect(updown, &TUpDown::OnClick, [&](TUDBtnType) {
            ++clicks;
            activeDuringClick = timer->isActive();
        });
        Mouse mouse(updown);
        mouse.press(QPoint(100, 8));
        QCOMPARE(clicks, 1);
        QVERIFY(!activeDuringClick);
        // The timer is running by the time the press returns, so it was started after the handler.
        QVERIFY(timer->isActive());
        mouse.release(QPoint(100, 8));
        QVERIFY(!timer->isActive());
    }

    // Compares single pixels of the 16-pixel-high control, where row 15 is the last. Columns 60
    // and 10 lie in the right and left arrow.
    void heldArrowLooksPressed()
    {
        Stage stage;
        auto* updown = new TUpDown(&stage);
        updown->setOrientation(TUDOrientation::udHorizontal);
        updown->setGeometry(20, 20, 107, 16);
        QVERIFY(stage.showAndWait());
        const QImage up = Render(updown);
        // Raised: white inner highlight on top, black outer frame at the bottom.
        QCOMPARE(Pixel(up, 60, 1), Highlight());
        QCOMPARE(Pixel(up, 60, 15), Frame());

        Mouse mouse(updown);
        mouse.press(QPoint(100, 8));
        const QImage down = Render(updown);
        // Held down, the arrow has shadow on its outer rows, and row 1 changes from highlight to
        // plain face.
        QCOMPARE(Pixel(down, 60, 0), Shadow());
        QCOMPARE(Pixel(down, 60, 15), Shadow());
        QCOMPARE(Pixel(down, 60, 1), Face());
        QCOMPARE(Pixel(down, 10, 1), Highlight()); // the other arrow stays raised
        mouse.release(QPoint(100, 8));
        // The whole image must match the one taken before the press, so no trace of the pressed
        // look may remain.
        QCOMPARE(Render(updown), up);
    }

    void rangeWritesKeepPositionInside()
    {
        TUpDown updown;
        updown.setMin(0);
        updown.setMax(2);
        updown.setPosition(5);
        QCOMPARE(updown.Position(), 2);
        updown.setPosition(-1);
        QCOMPARE(updown.Position(), 0);
        // Raising the minimum moves a position now below it: 0 becomes 1.
        updown.setMin(1);
        QCOMPARE(updown.Position(), 1);
    }
};

// The test class is declared in this .cpp, so its moc output has to be included here for its slots
// to be found and linked.
QTEST_MAIN(TestUpDown)
#include "tst_updown.moc"
