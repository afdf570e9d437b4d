// The text conversions applied to stored and typed values, fed what a hand-edited settings file
// or a stray paste can hold: digits of other scripts, megabyte texts, control characters and
// moments far outside the calendar.
#include "alarm/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/core/SysUtils.h"
#include "platform/settings/TValue.h"
#include "tuner/Frequency.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <string>

#include <functional>

#include <cmath>
#include <limits>

namespace
{

QString messageOf(const std::function<void()>& conversion)
{
    try {
        conversion();
    } catch (const EConvertError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace

class TestConversions : public QObject
{
    Q_OBJECT
private slots:
    // Integers are written in ASCII digits; other scripts' digits are no port or colour.
    void strToIntTakesAsciiDigitsOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("converts");
        QTest::addColumn<int>("value");
        QTest::newRow("ASCII") << "524" << true << 524;
        QTest::newRow("upper-case hex") << "0XFF" << true << 255;
        QTest::newRow("dollar hex, mixed case") << "$fF" << true << 255;
        QTest::newRow("Arabic-Indic 524") << QStringLiteral("\u0665\u0662\u0664") << false << 0;
        QTest::newRow("full-width 524") << QStringLiteral("\uFF15\uFF12\uFF14") << false << 0;
        QTest::newRow("Devanagari digit in hex") << QStringLiteral("$\u0967F") << false << 0;
        QTest::newRow("full-width hex letter") << QStringLiteral("0x\uFF21") << false << 0;
        QTest::newRow("superscript two") << QStringLiteral("\u00B2") << false << 0;
    }
    void strToIntTakesAsciiDigitsOnly()
    {
        QFETCH(QString, text);
        QFETCH(bool, converts);
        QFETCH(int, value);
        qint32 v = -1;
        QCOMPARE(TryStrToInt(text, v), converts);
        if (converts) QCOMPARE(v, value);
    }

    // A stored text is an integer or a boolean only when all of it is a decimal number; an
    // embedded NUL ends the text for QString::toInt, which must not make "5<NUL>junk" a 5.
    void storedTextConvertsOnlyWhenWhollyANumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("converts");
        QTest::addColumn<int>("value");
        QTest::newRow("number between blanks") << " 524 " << true << 524;
        QTest::newRow("signed") << "-20" << true << -20;
        QTest::newRow("NUL after digits") << QStringLiteral("5") + QChar(0) + "junk" << false << 0;
        QTest::newRow("NUL between digits") << QStringLiteral("5") + QChar(0) + "24" << false << 0;
        QTest::newRow("only NUL") << QString(QChar(0)) << false << 0;
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0665\u0662\u0664") << false << 0;
    }
    void storedTextConvertsOnlyWhenWhollyANumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, converts);
        QFETCH(int, value);
        const TValue v(text);
        try {
            QCOMPARE(v.AsInteger(), value);
            QVERIFY(converts);
            QCOMPARE(v.AsBoolean(), value != 0);
        } catch (const EVariantTypeCastError&) {
            QVERIFY(!converts);
            QVERIFY_THROWS_EXCEPTION(EVariantTypeCastError, v.AsBoolean());
        }
    }

    // A conversion message quotes the text, but a megabyte of it would make an error box that
    // takes seconds to lay out and covers the screen: long texts are cut, control characters
    // shown as "?"; short ones stay as they are.
    void messagesQuoteLongTextsShortened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString mb(1 << 20, QLatin1Char('9'));
        const QString cut = QString(80, QLatin1Char('9')) + QStringLiteral("...");
        QTest::newRow("short integer") << "int"
                                       << "abc"
                                       << "'abc' is not a valid integer value";
        QTest::newRow("80 characters stay")
            << "int" << QString(80, QLatin1Char('x'))
            << QStringLiteral("'%1' is not a valid integer value").arg(QString(80, 'x'));
        QTest::newRow("megabyte integer")
            << "int" << mb << QStringLiteral("'%1' is not a valid integer value").arg(cut);
        QTest::newRow("megabyte stored time")
            << "stored" << mb << QStringLiteral("'%1' is not a valid time").arg(cut);
        QTest::newRow("megabyte time field")
            << "field" << mb << QStringLiteral("'%1' is not a valid time").arg(cut);
        QTest::newRow("short time field") << "field"
                                          << "13:15 PM"
                                          << "'13:15 PM' is not a valid time";
        QTest::newRow("line breaks and tabs")
            << "int" << QStringLiteral("a\nb\tc\r") << "'a?b?c?' is not a valid integer value";
        QTest::newRow("surrogate pair at the cut")
            << "int" << QString(79, QLatin1Char('x')) + QStringLiteral("\U0001F4FB") + "tail"
            << QStringLiteral("'%1...' is not a valid integer value").arg(QString(79, 'x'));
    }
    void messagesQuoteLongTextsShortened()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const QString got = messageOf([&] {
            if (kind == QLatin1String("int")) StrToInt(text);
            if (kind == QLatin1String("stored")) StoredTimeToTime(text);
            if (kind == QLatin1String("field")) TimeFieldToTime(text);
        });
        QCOMPARE(got, message);
    }

    // The moment text indexes a table of month names: a value that names no date must not
    // reach past it (the sanitizer build shows the stray read; the text shows the result).
    void momentTextOfAnyValue_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("2 March 1999 08:05")
            << EncodeDate(1999, 3, 2) + EncodeTime(8, 5, 0, 0) << "Mar 2, 1999  8:5 AM";
        QTest::newRow("the epoch") << 0.0 << "Dec 30, 1899  12:0 AM";
        QTest::newRow("1e300") << 1e300 << "";
        QTest::newRow("-1e300") << -1e300 << "";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "";
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "";
    }
    void momentTextOfAnyValue()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(MomentText(value), text);
    }

    // The application object puts the process in the user's locale; where that writes decimals
    // with a comma, "101.100" must still be 101.1 and not 101 (with 0.100 read as 0 the fine
    // step would be nothing and a scan would never move).
    void frequencyTextIgnoresTheLocale()
    {
        const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
        if (localedef.isEmpty() || !QFile::exists(QStringLiteral("/usr/share/i18n/locales/de_DE")))
            QSKIP("needs localedef and the German locale's source (Debian: locales)");
        QTemporaryDir dir;
        QProcess make;
        make.start(localedef,
                   {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                    QStringLiteral("UTF-8"), dir.path() + QStringLiteral("/de_DE.UTF-8")});
        QVERIFY(make.waitForFinished(60000));
        const QByteArray oldPath = qgetenv("LOCPATH");
        const std::string oldNumeric = std::setlocale(LC_NUMERIC, nullptr);
        qputenv("LOCPATH", QFile::encodeName(dir.path()));
        const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        double value = 0;
        bool whole = false;
        double step = 0;
        if (german) {
            whole = TextToFloat(QStringLiteral("101.100"), value);
            TextToFloat(QStringLiteral("0.100"), step);
        }
        std::setlocale(LC_NUMERIC, oldNumeric.c_str());
        if (oldPath.isNull())
            qunsetenv("LOCPATH");
        else
            qputenv("LOCPATH", oldPath);
        QVERIFY2(german, "the German locale made here does not load");
        QVERIFY(whole);
        QCOMPARE(value, 101.1);
        QCOMPARE(step, 0.1);
    }

    // Frequencies from any text: a finite number always, whole only when the text is one.
    void frequencyFromHostileText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("whole");
        QTest::newRow("leading blank") << " 88.700" << 88.7 << true;
        QTest::newRow("overflow") << "1e400" << 0.0 << false;
        QTest::newRow("megabyte of digits") << QString(1 << 20, QLatin1Char('1')) << 0.0 << false;
        QTest::newRow("Arabic-Indic digits")
            << QStringLiteral("\u0661\u0660\u0661") << 0.0 << false;
        QTest::newRow("embedded NUL") << QStringLiteral("101") + QChar(0) + "5" << 101.0 << false;
        QTest::newRow("non-breaking space after") << QStringLiteral("95.8\u00A0") << 95.8 << false;
    }
    void frequencyFromHostileText()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(bool, whole);
        bool ok = !whole;
        const double v = FrequencyFromText(text, &ok);
        QVERIFY(std::isfinite(v));
        QCOMPARE(v, value);
        QCOMPARE(ok, whole);
    }
};

QTEST_GUILESS_MAIN(TestConversions)
#include "tst_conversions.moc"
