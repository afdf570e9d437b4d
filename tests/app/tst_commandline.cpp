// The command line: --help and --version, one command for the running radio with its value
// checked, Qt's own options let through with their values, and anything else refused with the
// usage.
#include "app/CommandLine.h"

#include <QTest>

using Action = TCommandLine::Action;
// QTest keeps table cells as QVariant, so the enum has to be a known metatype before
// addColumn<Action> and QFETCH(Action, ...) can carry it.
Q_DECLARE_METATYPE(TCommandLine::Action)

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    // A row holds the arguments without the program name, which parse() puts in front, and what
    // the parse must return. The platform and display columns are compared exactly, so an empty
    // cell claims that the parser reports none.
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
        // The value of -platform survives a request for help: "-platform" takes "offscreen", then
        // "-h" turns the action into PrintAndExit and the platform is still reported.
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
        // Options with a value stand between switches without one. If "-reverse" took a value, it
        // would swallow "-geometry" and leave "10x10+0+0" to be refused as unknown; here the whole
        // list must pass, with only ":1" reported back.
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
        // A refused line reports no platform, although the good value "offscreen" stands before
        // "extra".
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
        // Only some options take the joined form: "-style=Windows" passes in the row "every kind",
        // while the same form of -platform is refused with the argument quoted in full.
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
        // contains() is true for an empty piece, so without this branch the rows that expect
        // silence would pass with any output.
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
        // The flag says whether the option needs a value. It decides below if one is added,
        // because a missing value would be a usage error and a surplus one an unknown argument.
        const QList<std::pair<const char*, bool>> options{
            {"-platform", true},        {"-display", true},       {"-style", true},
            {"-stylesheet", true},      {"-reverse", false},      {"-geometry", true},
            {"-qwindowgeometry", true}, {"-qwindowtitle", true},  {"-qwindowicon", true},
            {"-session", true},         {"-platformtheme", true}, {"-widgetcount", false}};
        for (const auto& [o, takesValue] : options) {
            const QString name = QLatin1String(o);
            // The character after the name must end it, or "-style" would be found in
            // "-stylesheet" and "-platform" in "-platformtheme" even when the help left them out.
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

    // A command for the running copy: taken with its value checked, beside Qt's options; a
    // bad value, a second command or a stray --json is a usage error that names the fault.
    void remoteCommands_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error"); // empty: accepted
        QTest::addColumn<int>("verb");
        QTest::addColumn<QString>("value"); // as the channel carries it
        QTest::addColumn<bool>("json");

        // An accepted row. The verb travels as int because that type needs no metatype
        // declaration; remoteCommands() turns the parsed verb into int as well before it compares.
        const auto ok = [](const char* name, QStringList args, TRemoteVerb verb, const char* value,
                           bool json = false) {
            QTest::newRow(name) << args << QString() << int(verb) << QString::fromLatin1(value)
                                << json;
        };
        // A refused row. Verb, value and json are only fillers here: remoteCommands() returns
        // after checking the error and does not compare them.
        const auto bad = [](const char* name, QStringList args, const char* error) {
            QTest::newRow(name) << args << QString::fromLatin1(error) << 0 << QString() << false;
        };
        // The value is expected with three decimals, so 95.8 becomes "95.800" and 108 becomes
        // "108.000".
        ok("tune", {"--tune", "95.8"}, TRemoteVerb::Tune, "95.800");
        ok("tune with =", {"--tune=101.1"}, TRemoteVerb::Tune, "101.100");
        ok("tune at the band's edges", {"--tune", "108"}, TRemoteVerb::Tune, "108.000");
        ok("preset", {"--preset", "16"}, TRemoteVerb::Preset, "16");
        ok("next beside a Qt option", {"-platform", "offscreen", "--next"}, TRemoteVerb::Next, "");
        ok("previous", {"--previous"}, TRemoteVerb::Previous, "");
        ok("mute", {"--mute"}, TRemoteVerb::Mute, "");
        ok("unmute", {"--unmute"}, TRemoteVerb::Unmute, "");
        ok("toggle", {"--toggle-mute"}, TRemoteVerb::ToggleMute, "");
        ok("volume up", {"--volume-up"}, TRemoteVerb::VolumeUp, "");
        ok("volume down", {"--volume-down"}, TRemoteVerb::VolumeDown, "");
        ok("scan down", {"--scan", "down"}, TRemoteVerb::Scan, "down");
        ok("status", {"--status"}, TRemoteVerb::Status, "");
        // --json stands before its command, so whether the two go together can only be judged once
        // the later argument is seen.
        ok("status as JSON", {"--json", "--status"}, TRemoteVerb::Status, "", true);

        bad("tune below the band", {"--tune", "87.9"}, "--tune: '87.9' is outside the band");
        bad("tune above the band", {"--tune", "108.001"}, "is outside the band");
        bad("tune garbage", {"--tune", "ninety"}, "'ninety' is not a frequency in MHz");
        bad("tune with a comma", {"--tune", "95,8"}, "is not a frequency");
        bad("tune in exponent form", {"--tune", "9.58e1"}, "is not a frequency");
        // NaN compares false with both edges, so a plain test for below or above the band would
        // not catch it; it must fail as text.
        bad("tune nan", {"--tune", "nan"}, "is not a frequency");
        // The value begins with a dash and is still taken as the value of --tune: the error is
        // about the frequency, not about an unknown argument.
        bad("tune negative", {"--tune", "-95.8"}, "is not a frequency");
        bad("tune without a value", {"--tune"}, "the option '--tune' needs a value");
        // An empty value differs from a missing one. "--tune" alone reports that a value is
        // needed; "--tune=" has a value, and that value is no frequency.
        bad("tune empty", {"--tune="}, "is not a frequency");
        bad("tune huge", {"--tune", QString(100000, QLatin1Char('9'))}, "too long");
        bad("preset 0", {"--preset", "0"}, "'0' is not a preset number from 1 to 16");
        bad("preset 17", {"--preset", "17"}, "'17' is not a preset number from 1 to 16");
        // A lenient integer conversion would read both "+3" and " 3" as 3, which is in range, so
        // these two rows hold the parser to bare digits.
        bad("preset with a sign", {"--preset", "+3"}, "is not a preset number");
        bad("preset with a blank", {"--preset", " 3"}, "is not a preset number");
        bad("scan sideways", {"--scan", "sideways"}, "'sideways' is neither up nor down");
        bad("value on a switch", {"--mute=yes"}, "--mute: takes no value");
        bad("two commands", {"--mute", "--next"}, "one command at a time");
        bad("json without status", {"--json", "--next"}, "--json goes with --status");
        bad("json alone", {"--json"}, "--json goes with --status");
        // The escape character in the input comes back as '?', so printing the message to a
        // terminal does not pass the sequence on.
        bad("control characters shown safely", {"--tune", "9\x1b[2J"}, "'9?[2J'");
    }
    void remoteCommands()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        QFETCH(int, verb);
        QFETCH(QString, value);
        QFETCH(bool, json);
        const TCommandLine c = ParseCommandLine(QStringList{"wavedeck"} + args, {});
        if (!error.isEmpty()) {
            QCOMPARE(c.action, Action::UsageError);
            QVERIFY2(c.output.contains(error), qPrintable(c.output));
            // A refusal leaves no command behind, not even the valid first one of "--mute --next".
            QVERIFY(!c.remote);
            return;
        }
        QVERIFY2(c.action == Action::Run, qPrintable(c.output));
        QVERIFY(c.remote);
        QCOMPARE(int(c.remote->verb), verb);
        // The value is compared as text: the verb finds its row in the option table, and that row
        // goes with the value into RemoteValueText(). Verbs without a value must give an empty
        // text.
        QCOMPARE(RemoteValueText(RemoteOptionFor(c.remote->verb), *c.remote), value);
        QCOMPARE(c.json, json);
    }

    // --help lists every command of the table with its value.
    void helpListsTheCommands()
    {
        const QString help =
            ParseCommandLine({QStringLiteral("wavedeck"), QStringLiteral("--help")}, {}).output;
        // Walking the table itself means that a row added there is checked against the help
        // without a change here.
        for (const TRemoteOption& row : RemoteOptions()) {
            QString shown = QLatin1String(row.option);
            if (row.valueName) shown += QLatin1Char(' ') + QLatin1String(row.valueName);
            // The blanks on both sides pin a whole indented entry; row.option is the text shown on
            // failure.
            QVERIFY2(help.contains(QStringLiteral("  ") + shown + QLatin1Char(' ')), row.option);
        }
        QVERIFY(help.contains(QLatin1String("--json")));
        QVERIFY(help.contains(QLatin1String("3 not running")));
    }
};

QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
