/*
 * Checks the engraved captions: their font, how they size themselves, and the two-colour relief
 * they draw on a transparent ground. The relief is tested by sorting all pixels of a rendered
 * panel into text, highlight and ground and comparing positions, so it does not depend on the
 * exact letter shapes.
 */
#include "ControlsTestSupport.h"
#include "controls/Label3D.h"

#include <QFontInfo>

using namespace testsupport;

class TestLabel3D : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UseTestPalette(); }

    void fontIsArialNinePixels()
    {
        TLabel3D label(QStringLiteral("Tune"));
        QCOMPARE(label.font().pixelSize(), 9);
        // QFontInfo tells the font really in use, not the one asked for, so a system that
        // substitutes Liberation Sans for Arial passes too.
        const QString family = QFontInfo(label.font()).family();
        QVERIFY2(family == "Arial" || family == "Liberation Sans", qPrintable(family));
        QCOMPARE(label.Caption(), QStringLiteral("Tune"));
    }

    void sizesToItsText()
    {
        TLabel3D tune(QStringLiteral("Tune"));
        TLabel3D volume(QStringLiteral("Volume"));
        QVERIFY(volume.width() > tune.width());
        QCOMPARE(tune.height(), volume.height());
        QVERIFY(tune.height() >= 9 && tune.height() <= 14);
    }

    // Recessed: the text in shadow, its highlight copy showing one pixel right and down, and the
    // panel's own colour everywhere else.
    void isRecessedOnATransparentGround_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::newRow("Tune") << "Tune";
        QTest::newRow("Scan") << "Scan";
        QTest::newRow("Volume") << "Volume";
    }

    void isRecessedOnATransparentGround()
    {
        QFETCH(QString, caption);
        QWidget panel;
        panel.setAutoFillBackground(true);
        QPalette ground = panel.palette();
        // A ground unlike both relief colours, so that each pixel falls into one group only.
        ground.setColor(QPalette::Window, QColor(10, 90, 10));
        panel.setPalette(ground);
        panel.resize(60, 20);
        auto* label = new TLabel3D(caption, &panel);
        label->move(4, 2);

        const QImage image = Render(&panel);
        QSet<QPoint> dark;
        QSet<QPoint> light;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = Pixel(image, x, y);
                if (c == Shadow())
                    dark.insert(QPoint(x, y));
                else if (c == Highlight())
                    light.insert(QPoint(x, y));
                else
                    QCOMPARE(c, QColor(10, 90, 10));
            }
        }
        QVERIFY(dark.size() > 10);
        QVERIFY(!light.isEmpty());
        // A highlight pixel at (11, 6) needs a text pixel at (10, 5).
        for (const QPoint& p : light)
            QVERIFY2(dark.contains(p - QPoint(1, 1)), "highlight without text above-left of it");
        // The other way round: below and right of each text pixel lies its highlight, or more text
        // that covers it. No text pixel may lie outside the label.
        for (const QPoint& p : dark) {
            const QPoint below = p + QPoint(1, 1);
            QVERIFY(dark.contains(below) || light.contains(below));
            QVERIFY(label->geometry().contains(p));
        }
    }
};

QTEST_MAIN(TestLabel3D)
#include "tst_label3d.moc"
