/*
 * Checks the functions and types of namespace lcd without making a widget: which dots a character
 * lights, where cells and dots land in pixels, how text is fitted to a cell count, and which cells
 * differ between two texts. LitDots turns a glyph into points so that the shape tests need not
 * deal with stored bits. The tests share no state. Qt Test runs a slot ending in _data first and
 * then its partner once per row; QFETCH finds columns by name and type, so the two must agree.
 */
#include "controls/LcdFont.h"

#include <QSet>
#include <QTest>

namespace
{

// Scans from the top row down and left to right within a row, so first() is a topmost dot and
// last() a bottommost one; the slash test relies on that order. A blank glyph gives an empty list.
QList<QPoint> LitDots(QChar c)
{
    QList<QPoint> dots;
    const lcd::Glyph& g = lcd::GlyphOf(c);
    for (int row = 0; row < lcd::GlyphRows; ++row)
        for (int column = 0; column < lcd::GlyphColumns; ++column)
            if (lcd::DotLit(g, column, row)) dots.append(QPoint(column, row));
    return dots;
}

} // namespace

class TestLcdFont : public QObject
{
    Q_OBJECT

private slots:
    // Glyphs are told apart by address, so GlyphOf has to return a reference to a lasting object,
    // and 126 - 32 + 1 = 95 distinct addresses are expected. Only the space may have no dots. Each
    // row value must be below 1 << 5 = 32, which leaves the bits beyond the five columns clear.
    void everyPrintableCharacterHasItsOwnGlyph()
    {
        QSet<const lcd::Glyph*> seen;
        for (char16_t code = 32; code <= 126; ++code) {
            const lcd::Glyph* g = &lcd::GlyphOf(QChar(code));
            QVERIFY2(!seen.contains(g), qPrintable(QString(QChar(code))));
            seen.insert(g);
            QCOMPARE(LitDots(QChar(code)).isEmpty(), code == u' ');
            for (quint8 row : *g)
                QVERIFY2(row < (1 << lcd::GlyphColumns), "glyph wider than five dots");
        }
        QCOMPARE(seen.size(), 95);
    }

    void othersShowOneBox_data()
    {
        QTest::addColumn<QChar>("c");
        QTest::newRow("tab") << QChar(u'\t');
        QTest::newRow("delete") << QChar(char16_t(127));
        QTest::newRow("e acute") << QChar(u'\u00e9');
    }

    void othersShowOneBox()
    {
        QFETCH(QChar, c);
        const lcd::Glyph& box = lcd::GlyphOf(c);
        // Equal addresses show that characters outside 32 to 126 share one glyph object. The loop
        // that follows compares contents instead, so no printable character may look like the box.
        QCOMPARE(&box, &lcd::GlyphOf(QChar(u'\u2603')));
        for (char16_t code = 32; code <= 126; ++code)
            QVERIFY(box != lcd::GlyphOf(QChar(code)));
        // The count fits an outline of 5 by 7 dots: two full rows give 2 * 5, and the side columns
        // add two dots in each of the five rows between, 20 in all.
        QCOMPARE(LitDots(c).size(), 2 * 5 + 2 * 5);
    }

    // Orientation: the slash rises to the right, "L" stands on the bottom row, "-" is a bar.
    void glyphsAreOrientedAsRead()
    {
        const QList<QPoint> slash = LitDots(u'/');
        QVERIFY(slash.size() >= 5);
        for (const QPoint& p : slash)
            QCOMPARE(p.x() + p.y(), slash.first().x() + slash.first().y());
        QVERIFY(slash.first().x() > slash.last().x());

        for (int row = 0; row < 7; ++row)
            QVERIFY(lcd::DotLit(lcd::GlyphOf(u'L'), 0, row));
        for (int column = 0; column < 5; ++column)
            QVERIFY(lcd::DotLit(lcd::GlyphOf(u'L'), column, 6));
        QVERIFY(!lcd::DotLit(lcd::GlyphOf(u'L'), 4, 0));

        const QList<QPoint> bar = LitDots(u'-');
        QCOMPARE(bar.size(), 5);
        for (const QPoint& p : bar)
            QCOMPARE(p.y(), 3);
        // Column 5 and row 7 lie one past the grid of columns 0 to 4 and rows 0 to 6, where DotLit
        // must answer false.
        QVERIFY(!lcd::DotLit(lcd::GlyphOf(u'L'), 5, 6));
        QVERIFY(!lcd::DotLit(lcd::GlyphOf(u'L'), 0, 7));
    }

    // Worked example for 11 spaced cells: a cell is 5 + 4 * 1 = 9 wide and 2 pixels separate
    // neighbours, so cells repeat every 11 pixels. The last one starts at 2 + 10 * 11 = 112, and
    // its column 4 sits at 112 + 4 * 2 = 120.
    void layout_data()
    {
        QTest::addColumn<int>("cells");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("firstCell");
        QTest::addColumn<QRect>("lastCell");
        QTest::addColumn<QPoint>("lastDotOfLastCell");

        QTest::newRow("clock 11 cells spaced") << 11 << 1 << QSize(123, 17) << QRect(2, 2, 9, 13)
                                               << QRect(112, 2, 9, 13) << QPoint(120, 14);
        QTest::newRow("step 5 cells packed")
            << 5 << 0 << QSize(37, 11) << QRect(2, 2, 5, 7) << QRect(30, 2, 5, 7) << QPoint(34, 8);
        QTest::newRow("one cell packed")
            << 1 << 0 << QSize(9, 11) << QRect(2, 2, 5, 7) << QRect(2, 2, 5, 7) << QPoint(6, 8);
        QTest::newRow("8 cells spaced") << 8 << 1 << QSize(90, 17) << QRect(2, 2, 9, 13)
                                        << QRect(79, 2, 9, 13) << QPoint(87, 14);
    }

    void layout()
    {
        QFETCH(int, cells);
        QFETCH(int, spacing);
        QFETCH(QSize, size);
        QFETCH(QRect, firstCell);
        QFETCH(QRect, lastCell);
        QFETCH(QPoint, lastDotOfLastCell);

        const lcd::Layout layout(cells, spacing);
        QCOMPARE(layout.size(), size);
        // The formula of the read-out's size.
        QCOMPARE(size.width(), 2 * 1 + (cells - 1) * 2 + cells * (5 + 4 * spacing) + 2);
        QCOMPARE(size.height(), 2 * 1 + (7 + 6 * spacing) + 2);
        QCOMPARE(layout.cellRect(0), firstCell);
        QCOMPARE(layout.cellRect(cells - 1), lastCell);
        QCOMPARE(layout.dotPos(cells - 1, 4, 6), lastDotOfLastCell);
        QCOMPARE(layout.dotPos(0, 0, 0), firstCell.topLeft());
        QCOMPARE(layout.dotPos(0, 1, 1), firstCell.topLeft() + QPoint(1 + spacing, 1 + spacing));
    }

    void cellText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cells");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short text padded") << "12:05 PM" << 11 << "12:05 PM   ";
        QTest::newRow("leading blank kept") << " 88.700" << 11 << " 88.700    ";
        QTest::newRow("past the last cell cut") << "01:01:01 PM!" << 11 << "01:01:01 PM";
        QTest::newRow("empty") << "" << 5 << "     ";
    }

    void cellText()
    {
        QFETCH(QString, text);
        QFETCH(int, cells);
        QFETCH(QString, shown);
        QCOMPARE(lcd::CellText(text, cells), shown);
    }

    // A cell is listed when its glyph changes, not merely its character, which is why two accented
    // letters that both draw the box give an empty list. From 12:59 to 01:00 the colon in cell 2
    // stays, leaving 0, 1, 3 and 4.
    void changedCells_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QList<int>>("changed");
        QTest::newRow("one minute") << "12:05 PM"
                                    << "12:06 PM" << QList<int>{4};
        QTest::newRow("hour rolls over") << "12:59 PM"
                                         << "01:00 PM" << QList<int>{0, 1, 3, 4};
        QTest::newRow("below 100 MHz") << "101.100"
                                       << " 88.700" << QList<int>{0, 1, 2, 4};
        QTest::newRow("trailing blank shows nothing new") << "0.100"
                                                          << "0.100 " << QList<int>{};
        QTest::newRow("beyond the last cell") << "0.100"
                                              << "0.1007" << QList<int>{};
        QTest::newRow("shorter text blanks its tail") << "108.000"
                                                      << "108.0" << QList<int>{5, 6};
        QTest::newRow("two unknown characters look alike")
            << QStringLiteral("a\u00e9") << QStringLiteral("a\u00e8") << QList<int>{};
    }

    void changedCells()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QList<int>, changed);
        // The rows carry no cell count, so it follows from the text length: seven or more
        // characters on either side mean 11 cells, otherwise 5. The six characters of "0.1007"
        // thus run one past the end. A new row has to suit this rule.
        const int cells = before.size() >= 7 || after.size() >= 7 ? 11 : 5;
        QCOMPARE(lcd::ChangedCells(before, after, cells), changed);
    }
};

// This main creates no application object. A test that needs a widget cannot be added here without
// changing to QTEST_MAIN.
QTEST_APPLESS_MAIN(TestLcdFont)
#include "tst_lcdfont.moc"
