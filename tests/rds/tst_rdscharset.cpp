// The RDS character table against Unicode, both ways.
#include "rds/RdsCharset.h"

#include <QTest>

class TestRdsCharset : public QObject
{
    Q_OBJECT
private slots:
    void byteToChar_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ASCII letter") << 0x41 << QStringLiteral("A");
        QTest::newRow("ASCII digit") << 0x39 << QStringLiteral("9");
        QTest::newRow("blank") << 0x20 << QStringLiteral(" ");
        // A control code gives a blank, not a control character, so it cannot break up a shown
        // name.
        QTest::newRow("control code") << 0x0A << QStringLiteral(" ");
        QTest::newRow("a acute") << 0x80 << QStringLiteral("á");
        QTest::newRow("e grave") << 0x83 << QStringLiteral("è");
        QTest::newRow("N tilde") << 0x8A << QStringLiteral("Ñ");
        QTest::newRow("C cedilla") << 0x8B << QStringLiteral("Ç");
        QTest::newRow("sharp s") << 0x8D << QStringLiteral("ß");
        QTest::newRow("a umlaut") << 0x91 << QStringLiteral("ä");
        QTest::newRow("o umlaut") << 0x97 << QStringLiteral("ö");
        QTest::newRow("u umlaut") << 0x99 << QStringLiteral("ü");
        QTest::newRow("euro") << 0xA9 << QStringLiteral("€");
        QTest::newRow("degree") << 0xBB << QStringLiteral("°");
        QTest::newRow("E acute capital") << 0xC2 << QStringLiteral("É");
        QTest::newRow("S caron") << 0xCC << QStringLiteral("Š");
        QTest::newRow("A umlaut capital") << 0xD1 << QStringLiteral("Ä");
        QTest::newRow("O umlaut capital") << 0xD7 << QStringLiteral("Ö");
        QTest::newRow("U umlaut capital") << 0xD9 << QStringLiteral("Ü");
        QTest::newRow("A ring capital") << 0xE1 << QStringLiteral("Å");
        QTest::newRow("O slash capital") << 0xE7 << QStringLiteral("Ø");
        QTest::newRow("a ring") << 0xF1 << QStringLiteral("å");
        QTest::newRow("o slash") << 0xF7 << QStringLiteral("ø");
        // 0xFF has no character and reads as a blank, which is why the round trip below ends
        // before it.
        QTest::newRow("unused last place") << 0xFF << QStringLiteral(" ");
    }
    void byteToChar()
    {
        QFETCH(int, byte);
        QFETCH(QString, expected);
        QCOMPARE(QString(rds::charOf(quint8(byte))), expected);
    }

    void everyHighByteIsOneCharacterAndComesBack()
    {
        // A table shifted by one place, or a character entered twice, breaks the round trip.
        for (int b = 0x80; b < 0xFF; ++b) {
            const QChar c = rds::charOf(quint8(b));
            // The table's second "$" goes back as the ASCII one.
            if (b == 0xAB) {
                // byteOf gives the ASCII place for "$", so 0xAB cannot come back as itself and is
                // left out of the round trip.
                QCOMPARE(c, QLatin1Char('$'));
                continue;
            }
            // A high byte that fell back to a blank, or to another ASCII character, would be
            // caught here with its value in hex.
            QVERIFY2(c.unicode() >= 0x80, qPrintable(QString::number(b, 16)));
            QCOMPARE(int(rds::byteOf(c)), b);
        }
    }

    void textStopsAtNulAndMapsEachByte()
    {
        // The length is given because the data holds a NUL: seven bytes of name, the NUL and two
        // more make 10. Without it the array would end at the NUL and the test would prove
        // nothing.
        const QByteArray bytes("M\x99nchen\0XY", 10);
        QCOMPARE(rds::textOf(bytes), QStringLiteral("München"));
    }

    void textWithoutAPlaceInTheTableBecomesQuestionMarks()
    {
        // The accented letter has a place in the table, 0x82. The two characters without one
        // become one question mark each, so the text keeps its length.
        QCOMPARE(rds::bytesOf(QStringLiteral("Café 日本")), QByteArray("Caf\x82 ??"));
    }
};

// Only byte and string conversions are tested, so no GUI application is created.
QTEST_GUILESS_MAIN(TestRdsCharset)
#include "tst_rdscharset.moc"
