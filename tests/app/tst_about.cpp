#include "app/About.h"

#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QTest>

namespace
{

// Where a label's text is drawn, in the dialog's coordinates.
QRect textRect(const QLabel* l)
{
    const int flags = int(l->alignment()) | (l->wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QRect inLabel =
        l->style()->itemTextRect(l->fontMetrics(), l->contentsRect(), flags, true, l->text());
    return inLabel.translated(l->pos());
}

QList<const QLabel*> textLabels(const TEPAboutDialog& d)
{
    QList<const QLabel*> out;
    for (const QLabel* l : d.findChildren<QLabel*>())
        if (!l->text().isEmpty()) out << l;
    return out;
}

void fill(TEPAboutDialog& d, quint64 kb, int percent)
{
    d.setProduct(QStringLiteral("WaveDeck"));
    d.setNotice(QStringLiteral("Drives the simulated card at port 0x30C"));
    d.setDescription(
        QStringLiteral("Windows 95/98 Interface for the RA300 and Radio-Track Cards."));
    d.setSerial(QStringLiteral("1997 (1.0.0.1)"));
    d.setMemoryKB(kb);
    d.setFreeResources(percent);
}

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT
private slots:
    void linesDoNotOverlap_data()
    {
        QTest::addColumn<quint64>("kb");
        QTest::addColumn<int>("percent");
        QTest::newRow("64 MB") << quint64(65536) << 100;
        QTest::newRow("24 GB") << quint64(24678068) << 0;
        QTest::newRow("16 TB") << quint64(17179869184) << 100;
        QTest::newRow("the largest figure") << ~quint64(0) << 100;
    }

    // Every text of the box is drawn in a place of its own, inside the box, at every memory size,
    // and on the picture no ink of a line falls between its caption and its figure.
    void linesDoNotOverlap()
    {
        QFETCH(quint64, kb);
        QFETCH(int, percent);
        TEPAboutDialog d;
        fill(d, kb, percent);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));

        const QList<const QLabel*> labels = textLabels(d);
        QCOMPARE(labels.size(), 8);
        for (const QLabel* l : labels) {
            QVERIFY2(d.rect().contains(textRect(l)), qPrintable(l->text()));
            for (const QLabel* other : labels)
                if (other != l)
                    QVERIFY2(!textRect(l).intersects(textRect(other)),
                             qPrintable(l->text() + QStringLiteral(" / ") + other->text()));
        }
        // The figures are always whole.
        QCOMPARE(d.MemoryText(), TEPAboutDialog::MemoryKBText(kb));
        QCOMPARE(d.ResourcesText(), QStringLiteral("%1% Free").arg(percent));

        const QImage shot = d.grab().toImage();
        const QRgb paper = shot.pixel(d.width() - 2, 140);
        const auto* caption = d.findChild<QLabel*>(QStringLiteral("lblMemoryCaption"));
        const auto* figure = d.findChild<QLabel*>(QStringLiteral("lblMemory"));
        QVERIFY(caption && figure);
        const QRect c = textRect(caption);
        const QRect f = textRect(figure);
        const auto inkIn = [&](int x0, int x1) {
            int ink = 0;
            for (int y = c.top(); y <= c.bottom(); ++y)
                for (int x = x0; x <= x1; ++x)
                    if (shot.pixel(x, y) != paper) ++ink;
            return ink;
        };
        QVERIFY(inkIn(c.left(), c.right()) > 0);
        QVERIFY(inkIn(f.left(), f.right()) > 0);
        QVERIFY2(f.left() - c.right() > 2, "no gap between caption and figure");
        QCOMPARE(inkIn(c.right() + 1, f.left() - 1), 0);
    }

    // The figure stands right-aligned at 272 when the caption leaves room, else directly after
    // the caption, at most up to the end of the rule (332); only a figure that does not fit even
    // there shortens the caption, whose whole text then is the tool tip.
    void figurePlacement_data()
    {
        QTest::addColumn<quint64>("kb");
        QTest::newRow("nothing") << quint64(0);
        QTest::newRow("64 MB") << quint64(65536);
        QTest::newRow("24 GB") << quint64(24678068);
        QTest::newRow("16 TB") << quint64(17179869184);
        QTest::newRow("the largest figure") << ~quint64(0);
    }
    void figurePlacement()
    {
        QFETCH(quint64, kb);
        TEPAboutDialog d;
        fill(d, kb, 100);
        const auto* caption = d.findChild<QLabel*>(QStringLiteral("lblMemoryCaption"));
        const auto* figure = d.findChild<QLabel*>(QStringLiteral("lblMemory"));
        const QString whole = QStringLiteral("Physical memory available to Windows:");
        const int right = figure->geometry().right() + 1;
        const int afterCaption = caption->geometry().right() + 1 + 4;
        QVERIFY(right >= 272 && right <= 332);
        QVERIFY(figure->x() >= afterCaption);
        if (right > 272 && right < 332) QCOMPARE(figure->x(), afterCaption);
        QCOMPARE(caption->text() == whole, right < 332 || figure->x() == afterCaption);
        QCOMPARE(caption->toolTip(), caption->text() == whole ? QString() : whole);
        if (kb == ~quint64(0)) {
            QVERIFY(caption->text().startsWith(QStringLiteral("Physical memory")));
            QVERIFY(caption->text().endsWith(QChar(0x2026)));
        }
        // The resources line keeps its place: its caption is short.
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("lblResources"))->geometry().right() + 1, 276);
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("lblResourcesCaption"))->text(),
                 QStringLiteral("System resources:"));
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
