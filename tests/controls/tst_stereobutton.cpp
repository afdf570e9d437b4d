/*
 * Tests TStereoButton, a toggle button with a lamp and a caption: its pixels, its press behaviour,
 * when writes repaint it, and its keyboard accelerator. ExpectedPixel models the drawing
 * separately, and the geometry test compares each pixel with it. LoggedButton merges paints and
 * signals into one list, so the mouse tests check the order between them as well as the events.
 * Tests that count paints or log entries first flush those caused by showing the button and then
 * start from an empty record.
 */
#include "ControlsTestSupport.h"
#include "controls/Stereo.h"

#include <QLineEdit>
#include <QSignalSpy>

using namespace testsupport;

namespace
{

const QColor Lime(0, 255, 0);
const QColor Maroon(128, 0, 0);

// Writes each paint, with the state it shows, into the same log as the button's events.
class LoggedButton : public TStereoButton
{
public:
    LoggedButton(QStringList* log, QWidget* parent) : TStereoButton(parent), m_log(log)
    {
        connect(this, &TStereoButton::OnMouseDown,
                [this](Qt::MouseButton b, Qt::KeyboardModifiers, bool dbl, QPoint) {
                    m_log->append(QStringLiteral("down ") + name(b) + (dbl ? " dbl" : ""));
                });
        connect(this, &TStereoButton::OnMouseUp,
                [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
                    m_log->append(QStringLiteral("up ") + name(b) + (IsOn() ? " on" : " off"));
                });
        // Hover moves (no button held) do not touch the press machine and are left out.
        connect(this, &TStereoButton::OnMouseMove,
                [this](Qt::MouseButtons buttons, Qt::KeyboardModifiers, QPoint) {
                    if (buttons != Qt::NoButton) m_log->append(QStringLiteral("move"));
                });
        connect(this, &TStereoButton::OnClick,
                [this] { m_log->append(QStringLiteral("click ") + (IsOn() ? "on" : "off")); });
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // The entry is written before the base class draws, so it records the state that this
        // paint is about to show.
        m_log->append(QStringLiteral("paint ") +
                      (PressState() == TButtonState::bsDown ? "down " : "up ") +
                      (IsOn() ? "on" : "off"));
        TStereoButton::paintEvent(event);
    }

private:
    static QString name(Qt::MouseButton b) { return b == Qt::LeftButton ? "L" : "R"; }
    QStringList* m_log;
};

// The pixel a button of size w x h shows, from the drawing rules, with the lamp frame given as
// the rectangle its outline spans.
QColor ExpectedPixel(int x, int y, int w, int h, bool down, bool enabled, const QColor& lamp,
                     const QRect& frame)
{
    // The order of the checks is the drawing order in reverse: the lamp frame comes first because
    // it covers bevel and outline wherever they overlap. Within it rows come before columns, so
    // the top right corner is shadow and the bottom left corner highlight.
    if (frame.contains(x, y)) {
        if (y == frame.top()) return Shadow();
        if (y == frame.bottom()) return Highlight();
        if (x == frame.left()) return Shadow();
        if (x == frame.right()) return Highlight();
        // A disabled button shows no lamp colour, on or off; the inside of the frame is plain face
        // colour.
        return enabled ? lamp : Face();
    }
    if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return Frame();
    const QColor top = down ? Shadow() : Highlight();
    const QColor bottom = down ? Highlight() : Shadow();
    // The bevel has rows at the top and bottom but no sides. The inner row is shorter by one pixel
    // at each end: in a button 23 wide, row 1 runs from x = 1 to 21 and row 2 from 2 to 20.
    if (y == 1 || (y == 2 && x >= 2 && x <= w - 3)) return top;
    // Raised, the bottom bevel has two rows; pressed, it keeps just the outer one. At height 17
    // those are rows 14 and 15 when up, and row 15 when down.
    if (y == h - 2 || (!down && y == h - 3 && x >= 2 && x <= w - 3)) return bottom;
    return Face();
}

// Without antialiasing each caption pixel has the full text colour. The caption tests compare
// exact colours and would fail on blended edges.
QFont CaptionFont()
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(11);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// Returns the positions where two images differ. Both must have the same size, because the bounds
// are taken from the first one.
QSet<QPoint> Difference(const QImage& a, const QImage& b)
{
    QSet<QPoint> diff;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) diff.insert(QPoint(x, y));
    return diff;
}

} // namespace

class TestStereoButton : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UseTestPalette(); }

    // Other tests lean on these defaults: border 5, off, and lime and maroon lamps. Index 1 of
    // GetLampColor is the on colour and index 0 the off colour.
    void constructionValues()
    {
        TStereoButton b;
        QCOMPARE(b.size(), QSize(65, 35));
        QCOMPARE(b.Border(), 5);
        QCOMPARE(b.OnColor(), clLime);
        QCOMPARE(b.OffColor(), clMaroon);
        QCOMPARE(b.GetLampColor(1), clLime);
        QCOMPARE(b.GetLampColor(0), clMaroon);
        QVERIFY(!b.IsOn());
        QCOMPARE(b.PressState(), TButtonState::bsUp);
        QVERIFY(b.isEnabled());
    }

    // The frame's far edges are the size minus the border: for 23 by 17 with border 5 they are x =
    // 18 and y = 12, and the lit area lies one pixel inside. Pressing moves the frame down by one
    // row but not sideways. Disabled rows expect an empty lit area.
    void paintsGeometry_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("border");
        QTest::addColumn<bool>("down");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("lit");

        const auto span = [](int x0, int y0, int x1, int y1) {
            return QRect(QPoint(x0, y0), QPoint(x1, y1));
        };
        QTest::newRow("preset up dark") << QSize(23, 17) << 5 << false << true << false
                                        << span(5, 5, 18, 12) << span(6, 6, 17, 11);
        QTest::newRow("preset up lit") << QSize(23, 17) << 5 << false << true << true
                                       << span(5, 5, 18, 12) << span(6, 6, 17, 11);
        QTest::newRow("preset down lit") << QSize(23, 17) << 5 << true << true << true
                                         << span(5, 6, 18, 13) << span(6, 7, 17, 12);
        QTest::newRow("preset down dark") << QSize(23, 17) << 5 << true << true << false
                                          << span(5, 6, 18, 13) << span(6, 7, 17, 12);
        QTest::newRow("default up") << QSize(65, 35) << 5 << false << true << true
                                    << span(5, 5, 60, 30) << span(6, 6, 59, 29);
        QTest::newRow("default down") << QSize(65, 35) << 5 << true << true << false
                                      << span(5, 6, 60, 31) << span(6, 7, 59, 30);
        QTest::newRow("disabled preset lit")
            << QSize(23, 17) << 5 << false << false << true << span(5, 5, 18, 12) << QRect();
        QTest::newRow("disabled default")
            << QSize(65, 35) << 5 << false << false << false << span(5, 5, 60, 30) << QRect();
        // The lamp's bottom row lands on the second bottom bevel row and covers it.
        QTest::newRow("border 3 over bevel") << QSize(40, 20) << 3 << false << true << true
                                             << span(3, 3, 37, 17) << span(4, 4, 36, 16);
        // Here the shifted frame ends at 20 - 2 + 1 = 19, the button's last row, so its highlight
        // replaces the outline there.
        QTest::newRow("border 2 down on frame") << QSize(30, 20) << 2 << true << true << true
                                                << span(2, 3, 28, 19) << span(3, 4, 27, 18);
    }

    void paintsGeometry()
    {
        QFETCH(QSize, size);
        QFETCH(int, border);
        QFETCH(bool, down);
        QFETCH(bool, enabled);
        QFETCH(bool, on);
        QFETCH(QRect, frame);
        QFETCH(QRect, lit);

        Stage stage;
        auto* b = new TStereoButton(&stage);
        b->setGeometry(QRect(QPoint(10, 10), size));
        b->setBorder(border);
        b->SetLampColor(1, clLime);
        b->SetLampColor(0, clMaroon);
        b->setIsOn(on);
        QVERIFY(stage.showAndWait());
        Mouse mouse(b);
        // The press stays held while the image is taken, and 1, 1 is a point inside the button at
        // all sizes used here. It is released at the end of the test.
        if (down) mouse.press(QPoint(1, 1));
        b->setEnabled(enabled);
        QCOMPARE(b->PressState(), down ? TButtonState::bsDown : TButtonState::bsUp);

        const QImage image = Render(b);
        QCOMPARE(image.size(), size);
        const QColor lamp = on ? Lime : Maroon;
        QRect litSeen;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QColor want =
                    ExpectedPixel(x, y, size.width(), size.height(), down, enabled, lamp, frame);
                // A failure names the pixel and both colours, which a plain comparison would not
                // do; without the position, a wrong row or column would be hard to find.
                if (Pixel(image, x, y) != want)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, expected %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(Pixel(image, x, y).name(), want.name())));
                // Collects the bounding box of the lamp colour as really drawn. Uniting with the
                // empty starting rectangle gives the pixel itself, and if no pixel matches it
                // stays equal to QRect().
                if (Pixel(image, x, y) == lamp) litSeen |= QRect(x, y, 1, 1);
            }
        }
        QCOMPARE(litSeen, lit);
        if (down) mouse.release(QPoint(1, 1));
    }

    void captionIsDrawnInItsStrip_data()
    {
        QTest::addColumn<bool>("down");
        QTest::addColumn<int>("stripTop");
        // The caption strip is as high as the border, at the bottom of the button: 40 - 14 = 26.
        // When pressed, the caption has to start at least two rows lower, at 28.
        QTest::newRow("up") << false << 40 - 14;
        QTest::newRow("down") << true << 40 - 14 + 2;
    }

    void captionIsDrawnInItsStrip()
    {
        QFETCH(bool, down);
        QFETCH(int, stripTop);
        Stage stage;
        auto* b = new TStereoButton(&stage);
        b->setFont(CaptionFont());
        b->setGeometry(10, 10, 80, 40);
        b->setBorder(14);
        QVERIFY(stage.showAndWait());
        Mouse mouse(b);
        if (down) mouse.press(QPoint(1, 1));

        // Both images are taken in the same press state and with the same font, so the caption is
        // all that can differ between them.
        const QImage bare = Render(b);
        b->setCaption(QStringLiteral("&Go"));
        const QImage captioned = Render(b);
        const QSet<QPoint> text = Difference(bare, captioned);
        QVERIFY(!text.isEmpty());
        QRect box;
        for (const QPoint& p : text) {
            QCOMPARE(Pixel(captioned, p.x(), p.y()), Text());
            box |= QRect(p, QSize(1, 1));
        }
        QVERIFY2(box.top() >= stripTop, "caption above its strip");
        // A caption centred in 80 columns has left + right = 0 + 79 = 79. The allowed 2 in that
        // sum equals a shift of one pixel, which leaves room for rounding and uneven letter edges.
        QVERIFY2(qAbs((box.left() + box.right()) - 79) <= 2, "caption not centred");
        if (down) mouse.release(QPoint(1, 1));
    }

    // Disabled, the enabled caption's shape is drawn in shadow over a highlight copy one pixel
    // right and down.
    void disabledCaptionIsEmbossed()
    {
        Stage stage;
        auto* b = new TStereoButton(&stage);
        b->setFont(CaptionFont());
        b->setGeometry(10, 10, 80, 40);
        b->setBorder(14);
        const QImage bare = Render(b);
        b->setCaption(QStringLiteral("&Go"));
        // The enabled caption provides the shape. It is taken as a set of positions, so it can be
        // compared with the disabled drawing whatever the colours are.
        const QSet<QPoint> text = Difference(bare, Render(b));
        QVERIFY(!text.isEmpty());

        b->setCaption(QString());
        b->setEnabled(false);
        // The background needs a second image because disabling also changes the lamp area; the
        // enabled one would give wrong values there.
        const QImage bareDisabled = Render(b);
        b->setCaption(QStringLiteral("&Go"));
        const QImage embossed = Render(b);
        int highlights = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 80; ++x) {
                QColor want = Pixel(bareDisabled, x, y);
                // Shadow is tested first because it lies on top. A text pixel at 20, 30 expects
                // shadow there and highlight at 21, 31, unless 21, 31 is itself part of the text.
                if (text.contains(QPoint(x, y))) {
                    want = Shadow();
                } else if (text.contains(QPoint(x - 1, y - 1))) {
                    want = Highlight();
                    ++highlights;
                }
                QCOMPARE(Pixel(embossed, x, y), want);
            }
        }
        // Without this check, a caption whose highlight copy was fully covered would pass and
        // prove nothing about the embossing.
        QVERIFY(highlights > 0);
    }

    // A script step is "press" or "release" with button, x and y, or "move" or "dclick" with x and
    // y. In a normal click the button turns on while it still looks pressed, is painted, then
    // sends the click and the mouse-up signal, and is painted raised last. Listeners of OnClick
    // therefore already see the new state.
    void mouseSequences_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("release inside clicks before OnMouseUp")
            << QStringList{"press L 5 5", "release L 5 5"}
            << QStringList{"down L",   "paint down off", "paint down on",
                           "click on", "up L on",        "paint up on"};
        QTest::newRow("release outside does not click")
            << QStringList{"press L 5 5", "move 40 5", "release L 40 5"}
            << QStringList{"down L",       "paint down off", "move",
                           "paint up off", "up L off",       "paint up off"};
        QTest::newRow("drag out and back in, then click")
            << QStringList{"press L 5 5", "move -3 5", "move 6 6", "release L 6 6"}
            << QStringList{"down L",  "paint down off", "move",          "paint up off",
                           "move",    "paint down off", "paint down on", "click on",
                           "up L on", "paint up on"};
        // The button is 23 by 17 pixels, so 22, 16 is its last pixel. No paint follows the move,
        // since the pointer never left.
        QTest::newRow("edge pixels count as inside")
            << QStringList{"press L 0 0", "move 22 16", "release L 22 16"}
            << QStringList{"down L",   "paint down off", "move",       "paint down on",
                           "click on", "up L on",        "paint up on"};
        QTest::newRow("one pixel past the edge is outside")
            << QStringList{"press L 0 0", "move 23 16", "release L 23 16"}
            << QStringList{"down L",       "paint down off", "move",
                           "paint up off", "up L off",       "paint up off"};
        // The second press arrives marked as a double click and shows the pressed look, but its
        // release neither toggles nor clicks, so the button ends up on.
        QTest::newRow("double click toggles once")
            << QStringList{"dclick 5 5"}
            << QStringList{"down L",  "paint down off", "paint down on", "click on",
                           "up L on", "paint up on",    "down L dbl",    "paint down on",
                           "up L on", "paint up on"};
        QTest::newRow("right button gives no pressed look")
            << QStringList{"press R 5 5", "release R 5 5"} << QStringList{"down R", "up R off"};
        // Releasing the right button raises the look, and moving inside does not bring it back.
        // The left release still toggles and clicks, so the click does not depend on the pressed
        // look. No paint follows the last entry, as the button already looked raised.
        QTest::newRow("other release ends the look, left release still clicks")
            << QStringList{"press L 5 5", "press R 5 5", "release R 5 5", "move 7 7",
                           "release L 7 7"}
            << QStringList{"down L", "paint down off", "down R",   "up R off", "paint up off",
                           "move",   "paint up on",    "click on", "up L on"};
    }

    void mouseSequences()
    {
        QFETCH(QStringList, script);
        QFETCH(QStringList, expected);

        Stage stage;
        QStringList log;
        auto* b = new LoggedButton(&log, &stage);
        b->setGeometry(10, 10, 23, 17);
        QVERIFY(stage.showAndWait());
        QVERIFY(stage.flushPaints());
        // Discards the paints from showing the button, so that the log starts with the first
        // script step.
        log.clear();

        Mouse mouse(b);
        for (const QString& step : script) {
            const QStringList w = step.split(u' ');
            // For "move" the second word is a coordinate, so this yields the left button, which
            // that branch does not use.
            const Qt::MouseButton button = w.value(1) == "R" ? Qt::RightButton : Qt::LeftButton;
            if (w[0] == "press")
                mouse.press(QPoint(w[2].toInt(), w[3].toInt()), button);
            else if (w[0] == "release")
                mouse.release(QPoint(w[2].toInt(), w[3].toInt()), button);
            else if (w[0] == "move")
                mouse.move(QPoint(w[1].toInt(), w[2].toInt()));
            else if (w[0] == "dclick")
                mouse.doubleClick(QPoint(w[1].toInt(), w[2].toInt()));
        }
        QCOMPARE(log, expected);
        // However a script goes, the button must not be left looking pressed.
        QCOMPARE(b->PressState(), TButtonState::bsUp);
    }

    void disabledButtonIgnoresTheMouse()
    {
        Stage stage;
        QStringList log;
        auto* b = new LoggedButton(&log, &stage);
        b->setGeometry(10, 10, 23, 17);
        // Disabled before it is shown, so the paint this causes is flushed and cleared with the
        // others.
        b->setEnabled(false);
        QVERIFY(stage.showAndWait());
        QVERIFY(stage.flushPaints());
        log.clear();

        Mouse mouse(b);
        mouse.press(QPoint(5, 5));
        QCOMPARE(b->PressState(), TButtonState::bsUp);
        mouse.release(QPoint(5, 5));
        QVERIFY(log.isEmpty());
        QVERIFY(!b->IsOn());
    }

    void disablingDuringAPressEndsIt()
    {
        Stage stage;
        auto* b = new TStereoButton(&stage);
        b->setGeometry(10, 10, 23, 17);
        QVERIFY(stage.showAndWait());
        QSignalSpy clicks(b, &TStereoButton::OnClick);
        Mouse mouse(b);
        mouse.press(QPoint(5, 5));
        // Disabling has to cancel the press itself. The button is enabled again before the
        // release, so that event does reach it, and a press that had only been suspended would
        // click here.
        b->setEnabled(false);
        QCOMPARE(b->PressState(), TButtonState::bsUp);
        b->setEnabled(true);
        mouse.release(QPoint(5, 5));
        QCOMPARE(clicks.count(), 0);
    }

    // Both numbers are totals since recording began, so 1 and 1 is one immediate paint with
    // nothing more queued, 0 and 1 is a scheduled paint, and 0 and 0 is none. IsOn and Border skip
    // equal values, whereas SetLampColor repaints even when the colour is unchanged.
    void writesRepaint_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<int>("atOnce");
        QTest::addColumn<int>("afterFlush");

        QTest::newRow("same IsOn") << "IsOn false" << 0 << 0;
        QTest::newRow("new IsOn") << "IsOn true" << 1 << 1;
        QTest::newRow("same Border") << "Border 5" << 0 << 0;
        QTest::newRow("new Border") << "Border 4" << 1 << 1;
        QTest::newRow("same OnColor") << "Lamp 1 lime" << 1 << 1;
        QTest::newRow("same OffColor") << "Lamp 0 maroon" << 1 << 1;
        QTest::newRow("new OffColor") << "Lamp 0 lime" << 1 << 1;
        QTest::newRow("bad index") << "Lamp 2 lime" << 0 << 0;
        QTest::newRow("new Caption is scheduled") << "Caption Go" << 0 << 1;
        // The trailing blank matters: split() keeps the empty part after it, so w[1] is the empty
        // caption that a new button already has.
        QTest::newRow("same Caption") << "Caption " << 0 << 0;
        QTest::newRow("font change is scheduled") << "Font" << 0 << 1;
    }

    void writesRepaint()
    {
        QFETCH(QString, write);
        QFETCH(int, atOnce);
        QFETCH(int, afterFlush);

        Stage stage;
        auto* b = new TStereoButton(&stage);
        b->setGeometry(10, 10, 23, 17);
        QVERIFY(stage.showAndWait());
        QVERIFY(stage.flushPaints());
        PaintRecorder paints(b);

        const QStringList w = write.split(u' ');
        if (w[0] == "IsOn")
            b->setIsOn(w[1] == "true");
        else if (w[0] == "Border")
            b->setBorder(w[1].toInt());
        else if (w[0] == "Lamp") {
            // The warning is announced just for the bad index, since an expected message that
            // never comes fails the test.
            if (w[1].toInt() > 1) QTest::ignoreMessage(QtWarningMsg, QRegularExpression("index"));
            b->SetLampColor(w[1].toInt(), w[2] == "lime" ? clLime : clMaroon);
        } else if (w[0] == "Caption")
            b->setCaption(w[1]);
        else if (w[0] == "Font")
            b->setFont(CaptionFont());
        QCOMPARE(paints.regions.size(), atOnce);
        QVERIFY(stage.flushPaints());
        QCOMPARE(paints.regions.size(), afterFlush);
    }

    // The target names the widget that receives the key. A double ampersand is a literal one, so
    // in "R&&&B" the first two give the character and the third marks B as the accelerator.
    void accelerator_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QChar>("key");
        QTest::addColumn<bool>("clicks");

        QTest::newRow("its letter") << "&Preset" << true << "window" << QChar('p') << true;
        QTest::newRow("either case") << "&preset" << true << "window" << QChar('P') << true;
        QTest::newRow("another letter") << "&Preset" << true << "window" << QChar('r') << false;
        QTest::newRow("doubled ampersand is literal")
            << "&&Preset" << true << "window" << QChar('p') << false;
        QTest::newRow("single ampersand after a double")
            << "R&&&B" << true << "window" << QChar('b') << true;
        QTest::newRow("no caption") << "" << true << "window" << QChar('p') << false;
        QTest::newRow("disabled") << "&Preset" << false << "window" << QChar('p') << false;
        // A plain child widget ignores the key, so Qt passes it up to the window, where the
        // accelerator must still work.
        QTest::newRow("passed on by a child") << "&Preset" << true << "child" << QChar('p') << true;
        QTest::newRow("taken by the focused edit box")
            << "&Preset" << true << "edit" << QChar('p') << false;
        QTest::newRow("button placed in its window late")
            << "&Preset" << true << "late" << QChar('p') << true;
    }

    void accelerator()
    {
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        QFETCH(QString, target);
        QFETCH(QChar, key);
        QFETCH(bool, clicks);

        Stage stage;
        auto* child = new QWidget(&stage);
        child->setGeometry(100, 100, 20, 20);
        auto* edit = new QLineEdit(&stage);
        edit->setGeometry(100, 130, 80, 20);
        TStereoButton* b;
        if (target == "late") {
            // The button is created inside a panel that has no window above it yet and joins the
            // stage afterwards. The accelerator must work in the window the button ends up in, not
            // the one it had at construction.
            auto* panel = new QWidget;
            b = new TStereoButton(panel);
            panel->setParent(&stage);
        } else {
            b = new TStereoButton(&stage);
        }
        b->setCaption(caption);
        b->setEnabled(enabled);
        QVERIFY(stage.showAndWait());
        QSignalSpy clicked(b, &TStereoButton::OnClick);

        QWidget* receiver = &stage;
        if (target == "child")
            receiver = child;
        else if (target == "edit")
            receiver = edit;
        QTest::keyClick(receiver, key.toLatin1());
        QCOMPARE(clicked.count(), clicks ? 1 : 0);
        // The button starts off, so one accelerator click leaves it on: the key toggles it just as
        // the mouse does.
        QCOMPARE(b->IsOn(), clicks);
        // The edit box may hold text only when it was the target. That shows the letter was typed
        // there rather than lost when the button did not click.
        QCOMPARE(edit->text().isEmpty(), target != "edit");
    }

    // Turning ShowHint off empties the tooltip but not the stored hint, so turning it on again
    // restores the text. The leading blank must survive too.
    void hintIsTheTooltip()
    {
        TStereoButton b;
        b.setHint(QStringLiteral(" 88.700"));
        QCOMPARE(b.toolTip(), QStringLiteral(" 88.700"));
        b.setShowHint(false);
        QVERIFY(b.toolTip().isEmpty());
        b.setShowHint(true);
        QCOMPARE(b.toolTip(), QStringLiteral(" 88.700"));
        QCOMPARE(b.Hint(), QStringLiteral(" 88.700"));
    }
};

QTEST_MAIN(TestStereoButton)
#include "tst_stereobutton.moc"
