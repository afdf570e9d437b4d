// The program's lines on standard error, as a listening test receives them.
#include "platform/core/StandardStreams.h"

#include <QTest>
#include <functional>

class tst_standardstreams : public QObject
{
    Q_OBJECT

private slots:
    void linesAndTexts();
    void aSinkGivesBackTheOneBefore();
};

void tst_standardstreams::linesAndTexts()
{
    struct Row {
        const char* name;
        std::function<void()> write;
        QByteArray received;
    };
    // sayLine puts "WAVEDECK: " before the text and a newline after it, while writeStandardError
    // passes its text on unchanged. The literal for Ö is split after \x96 because a hex escape
    // takes in every hex digit that follows, so the 1 would join it.
    const std::vector<Row> rows = {
        {"a line", [] { platform::sayLine(QStringLiteral("driving the simulated card")); },
         "WAVEDECK: driving the simulated card\n"},
        // UTF-8 whatever the locale, as the toolkit's own messages are.
        {"a station's name", [] { platform::sayLine(QStringLiteral("Ö1 on 92.0 MHz")); },
         "WAVEDECK: \xc3\x96"
         "1 on 92.0 MHz\n"},
        {"a text as it is", [] { platform::writeStandardError(QStringLiteral("usage: a\nb")); },
         "usage: a\nb"},
        {"an empty line", [] { platform::sayLine(QString()); }, "WAVEDECK: \n"},
    };
    for (const Row& row : rows) {
        QByteArray got;
        const auto before =
            platform::setStandardErrorSink([&got](const QByteArray& text) { got += text; });
        row.write();
        // Put back before the check: a failing QVERIFY2 returns from the function at once, and the
        // sink refers to got, which ends with this pass of the loop.
        platform::setStandardErrorSink(before);
        QVERIFY2(got == row.received, row.name);
    }
}

void tst_standardstreams::aSinkGivesBackTheOneBefore()
{
    QByteArray first, second;
    const auto none = platform::setStandardErrorSink([&first](const QByteArray& t) { first += t; });
    // An empty function stands for "no sink set". The rows test puts back what it found, so it
    // leaves this true.
    QVERIFY(!none);
    auto previous = platform::setStandardErrorSink([&second](const QByteArray& t) { second += t; });
    platform::sayLine(QStringLiteral("two"));
    platform::setStandardErrorSink(std::move(previous));
    platform::sayLine(QStringLiteral("one"));
    // The sink still refers to first, a local, so it must go before the function ends.
    platform::setStandardErrorSink({});
    QCOMPARE(first, QByteArray("WAVEDECK: one\n"));
    QCOMPARE(second, QByteArray("WAVEDECK: two\n"));
}

QTEST_GUILESS_MAIN(tst_standardstreams)
#include "tst_standardstreams.moc"
