/*
 * Checks the translation of edit masks with their semicolon fields into QLineEdit input masks, one
 * text in and one text out per row.
 */
#include "alarm/EditMask.h"

#include <QTest>

class TestEditMask : public QObject
{
    Q_OBJECT

private slots:
    void translates_data();
    void translates();
};

void TestEditMask::translates_data()
{
    QTest::addColumn<QString>("editMask");
    QTest::addColumn<QString>("inputMask");
    // Optional digit 9 and required digit 0 swap meaning, L becomes A, and the leading "!" and the
    // middle field are dropped.
    QTest::newRow("alarm time") << "!90:00> LL;1;_"
                                << "09:99> AA;_";
    QTest::newRow("own blank") << "000;0;*"
                               << "999;*";
    QTest::newRow("no fields") << "00"
                               << "99;_";
    QTest::newRow("letters and alphanumerics") << "Ll-Aa-Cc"
                                               << "Aa-Nn-Xx;_";
    // "<>" ends case conversion, which Qt writes as "!".
    QTest::newRow("case off") << "<l<>l"
                              << "<a!a;_";
    QTest::newRow("escaped mask characters") << "\\0\\L0"
                                             << "\\0L9;_";
    // D and h are plain text in the source but mask characters in Qt, so they gain a backslash.
    QTest::newRow("literal with meaning in inputMask") << "D0h"
                                                       << "\\D9\\h;_";
    QTest::newRow("underscore is a blank") << "0_0"
                                           << "9 9;_";
}

void TestEditMask::translates()
{
    QFETCH(QString, editMask);
    QFETCH(QString, inputMask);
    QCOMPARE(ToInputMask(editMask), inputMask);
}

QTEST_GUILESS_MAIN(TestEditMask)
#include "tst_EditMask.moc"
