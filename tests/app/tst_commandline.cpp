// The command line: --help and --version, Qt's own options let through with their values, and
// anything else refused with the usage.
#include "app/CommandLine.h"

#include <QTest>

using Action = TCommandLine::Action;
Q_DECLARE_METATYPE(TCommandLine::Action)

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("outputHas"); // a piece of the output; empty: no output
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("display");

        QTest::newRow("nothing") << QStringList{} << Action::Run << ""
                                 << ""
                                 << "";
        QTest::newRow("version") << QStringList{"--version"} << Action::PrintAndExit
                                 << "wavedeck 1.2.3\n"
                                 << ""
                                 << "";
        QTest::newRow("help") << QStringList{"--help"} << Action::PrintAndExit << "-platform NAME"
                              << ""
                              << "";
        QTest::newRow("-h with a Qt option")
            << QStringList{"-platform", "offscreen", "-h"} << Action::PrintAndExit << "Qt options"
            << "offscreen"
            << "";
        QTest::newRow("platform") << QStringList{"-platform", "offscreen"} << Action::Run << ""
                                  << "offscreen"
                                  << "";
        QTest::newRow("two dashes")
            << QStringList{"--platform", "xcb", "--display", ":5"} << Action::Run << ""
            << "xcb"
            << ":5";
        QTest::newRow("every kind") << QStringList{"-display",
                                                   ":1",
                                                   "-style",
                                                   "Fusion",
                                                   "-style=Windows",
                                                   "-reverse",
                                                   "-geometry",
                                                   "10x10+0+0",
                                                   "-qwindowgeometry",
                                                   "1x1",
                                                   "-session",
                                                   "abc",
                                                   "-widgetcount",
                                                   "-qwindowtitle",
                                                   "T"}
                                    << Action::Run << ""
                                    << ""
                                    << ":1";
        // An option's value is never read as an option of its own.
        QTest::newRow("value that looks like an option")
            << QStringList{"-qwindowtitle", "--version"} << Action::Run << ""
            << ""
            << "";
        QTest::newRow("unknown") << QStringList{"--bogus"} << Action::UsageError
                                 << "unknown argument '--bogus'"
                                 << ""
                                 << "";
        QTest::newRow("unknown after a Qt option")
            << QStringList{"-platform", "offscreen", "extra"} << Action::UsageError
            << "unknown argument 'extra'"
            << ""
            << "";
        QTest::newRow("unknown with a known prefix")
            << QStringList{"-platforms"} << Action::UsageError << "unknown argument '-platforms'"
            << ""
            << "";
        QTest::newRow("value missing")
            << QStringList{"-style"} << Action::UsageError << "the option '-style' needs a value"
            << ""
            << "";
        QTest::newRow("= where Qt takes none")
            << QStringList{"-platform=offscreen"} << Action::UsageError
            << "unknown argument '-platform=offscreen'"
            << ""
            << "";
        QTest::newRow("= on a switch")
            << QStringList{"-reverse=1"} << Action::UsageError << "unknown argument"
            << ""
            << "";
        QTest::newRow("lone dash") << QStringList{"-"} << Action::UsageError << "unknown argument"
                                   << ""
                                   << "";
    }
    void parse()
    {
        QFETCH(QStringList, args);
        QFETCH(Action, action);
        QFETCH(QString, outputHas);
        QFETCH(QString, platform);
        QFETCH(QString, display);
        const TCommandLine c =
            ParseCommandLine(QStringList{"/usr/bin/wavedeck"} + args, QStringLiteral("1.2.3"));
        QCOMPARE(c.action, action);
        if (outputHas.isEmpty())
            QVERIFY2(c.output.isEmpty(), qPrintable(c.output));
        else
            QVERIFY2(c.output.contains(outputHas), qPrintable(c.output));
        if (action == Action::UsageError) QVERIFY(c.output.contains(QLatin1String("Usage:")));
        QCOMPARE(c.platform, platform);
        QCOMPARE(c.display, display);
    }

    // --help names each of Qt's options the parser lets through.
    void helpNamesTheQtOptions()
    {
        const QString help =
            ParseCommandLine({QStringLiteral("wavedeck"), QStringLiteral("--help")}, {}).output;
        const QList<std::pair<const char*, bool>> options{
            {"-platform", true},        {"-display", true},       {"-style", true},
            {"-stylesheet", true},      {"-reverse", false},      {"-geometry", true},
            {"-qwindowgeometry", true}, {"-qwindowtitle", true},  {"-qwindowicon", true},
            {"-session", true},         {"-platformtheme", true}, {"-widgetcount", false}};
        for (const auto& [o, takesValue] : options) {
            const QString name = QLatin1String(o);
            QVERIFY2(help.contains(name + QLatin1Char(' ')) ||
                         help.contains(name + QLatin1Char(',')) ||
                         help.contains(name + QLatin1Char('\n')),
                     o);
            QStringList args{QStringLiteral("wavedeck"), name};
            if (takesValue) args << QStringLiteral("v");
            const TCommandLine c = ParseCommandLine(args, {});
            QVERIFY2(c.action == Action::Run, qPrintable(c.output));
        }
    }
};

QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
