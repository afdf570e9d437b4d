/*
 * Turns the argument list into one TCommandLine that says whether to run, print a text and exit,
 * or report a usage error. ParseCommandLine walks the arguments once, trying each as one of the
 * program's own flags, then as a command from the remote table, then as a Qt option from
 * kQtOptions. Whatever matches none of them, or lacks its value, ends the walk through usageError.
 * The --json rule and the choice between help and version wait until the loop is over, so the
 * order of the options does not matter to them.
 */
#include "app/CommandLine.h"

#include <array>

namespace
{

struct QtOption {
    const char* name;
    // When true, the walk also takes the following argument, which keeps a value such as xcb from
    // being refused as unknown.
    bool takesValue;
    bool inlineValue = false; // "-style=NAME" as well as "-style NAME"
};

// The options QGuiApplication, QApplication and the X11 platform take out of the arguments.
constexpr std::array kQtOptions{
    QtOption{"platform", true},
    QtOption{"platformpluginpath", true},
    QtOption{"platformtheme", true},
    QtOption{"plugin", true},
    QtOption{"display", true},
    QtOption{"geometry", true},
    QtOption{"qwindowgeometry", true},
    QtOption{"qwindowicon", true},
    QtOption{"qwindowtitle", true},
    QtOption{"title", true},
    QtOption{"name", true},
    QtOption{"session", true},
    QtOption{"style", true, true},
    QtOption{"stylesheet", true, true},
    QtOption{"icon", true},
    QtOption{"reverse", false},
    QtOption{"widgetcount", false},
    QtOption{"nograb", false},
    QtOption{"dograb", false},
    QtOption{"sync", false},
};

const char* const kUsage = "Usage: wavedeck [--help | --version | COMMAND [--json]] [Qt options]\n";

// ParseCommandLine fills %1 with RemoteOptionsHelp(), so the commands are not listed a second time
// here.
const QString kHelp = QStringLiteral(
    "A front panel for RA300 and Radio-Track FM radio cards, docked to the top or\n"
    "bottom of the desktop or floating. All settings are made in the program's menu\n"
    "(right-click the panel).\n"
    "\n"
    "Commands for the running radio (one at a time; with none running, the radio\n"
    "starts and then carries it out, while --status ends with exit status 3):\n"
    "%1"
    "  --json               with --status: one line of JSON\n"
    "Exit status: 0 done, 1 failed, 2 invalid command or value (nothing changed),\n"
    "3 not running.\n"
    "\n"
    "Keys, while the panel has the focus:\n"
    "  + -           volume up, down       M      mute       X    turn off and exit\n"
    "  0 to 9        recall a preset by its number (1 to 16)\n"
    "  Left, Right   tune down, up by 1 MHz; with Shift by the fine step\n"
    "  Up, Down      scan up, down\n"
    "  F2            type a frequency      F3     next fine step\n"
    "  F4            alarm setup           Menu, Shift+F10   the pop-up menu\n"
    "  Tab           next control          Space, Enter      press it\n"
    "\n"
    "Qt options, as every Qt program takes them (one dash or two):\n"
    "  -platform NAME[:OPTIONS]  the window system: xcb, wayland, offscreen, ...\n"
    "  -display NAME             the X display to use instead of $DISPLAY\n"
    "  -style NAME, -stylesheet FILE, -reverse, -geometry WxH+X+Y,\n"
    "  -qwindowgeometry WxH+X+Y, -qwindowtitle TEXT, -qwindowicon FILE, -session ID,\n"
    "  -platformtheme NAME, -platformpluginpath PATH, -plugin NAME, -title TEXT,\n"
    "  -icon FILE, -name NAME, -widgetcount, -nograb, -dograb, -sync\n"
    "\n"
    "Environment:\n"
    "  WAVEDECK_CARD=auto|v4l2|v4l2:PATH|port|simulated\n"
    "                                     what to drive: a V4L2 radio (/dev/radioN), the\n"
    "                                     card's port or the simulated card (default auto)\n"
    "  WAVEDECK_AUDIO_IN=DEVICE           the ALSA capture device a V4L2 radio's sound comes\n"
    "                                     from (default: the one on the radio's USB device)\n"
    "  WAVEDECK_AUDIO_OUT=DEVICE          the ALSA device that sound plays on (default\n"
    "                                     \"default\"); through PipeWire or PulseAudio where\n"
    "                                     they run and carry the input\n"
    "  WAVEDECK_SIM_STATIONS=MHz,...      the simulated card's stations (empty: none)\n"
    "  WAVEDECK_SIM_PORT=N                the simulated card's port (default 780)\n"
    "  WAVEDECK_PORT_TRACE=FILE           append every port access to FILE\n"
    "  WAVEDECK_SHELL=x11|simulated       how the panel docks to the desktop\n"
    "\n"
    "Settings: ${XDG_CONFIG_HOME:-~/.config}/ZYN/WAVEDECK.json\n");

// Takes the name without its dashes and compares it whole and case-sensitively. The pointer leads
// into the constant table, so it stays valid for the whole run.
const QtOption* qtOption(const QString& name)
{
    for (const QtOption& o : kQtOptions)
        if (name == QLatin1String(o.name)) return &o;
    return nullptr;
}

// Starts from a fresh result, so a command, a platform or a --json read before the mistake does
// not reach the caller.
TCommandLine usageError(const QString& why)
{
    TCommandLine out;
    out.action = TCommandLine::Action::UsageError;
    out.output = QStringLiteral("wavedeck: %1\n").arg(why) + QLatin1String(kUsage);
    return out;
}

} // namespace

TCommandLine ParseCommandLine(const QStringList& arguments, const QString& version,
                              const QString& workingDir)
{
    TCommandLine out;
    bool help = false;
    bool showVersion = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        // Only a flag is set here: the walk goes on, so a bad argument after --help still ends in
        // a usage error.
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            help = true;
            continue;
        }
        if (arg == QLatin1String("--version")) {
            showVersion = true;
            continue;
        }
        if (arg == QLatin1String("--json")) {
            out.json = true;
            continue;
        }
        // A command for the running radio, "--tune 95.8" or "--tune=95.8".
        const qsizetype equals = arg.indexOf(QLatin1Char('='));
        // For "--tune=95.8" equals is 6: the name looked up is "--tune" and the value starts at
        // position 7. Without an equals sign the whole argument is looked up.
        if (const TRemoteOption* row = RemoteOptionByName(equals > 0 ? arg.left(equals) : arg)) {
            // This also refuses the same command given twice. The first one is named from its
            // verb, since only the parsed command was kept.
            if (out.remote)
                return usageError(
                    QStringLiteral("one command at a time ('%1' after '%2')")
                        .arg(QLatin1String(row->option),
                             QLatin1String(RemoteOptionFor(out.remote->verb).option)));
            QString value;
            if (equals > 0) {
                value = arg.mid(equals + 1);
            } else if (row->value != TRemoteValue::None) {
                if (i + 1 >= arguments.size())
                    return usageError(QStringLiteral("the option '%1' needs a value").arg(arg));
                // The next argument is taken whatever it looks like, so a value may begin with a
                // dash, and ++i keeps the loop from reading it again.
                value = arguments.at(++i);
            }
            const TRemoteParsed parsed = ParseRemoteValue(*row, value, workingDir);
            if (!parsed.command) return usageError(parsed.error);
            out.remote = parsed.command;
            continue;
        }
        // Qt reads "-style" and "--style" alike.
        QString name = arg.startsWith(QLatin1String("--")) ? arg.mid(2)
                       : arg.startsWith(QLatin1Char('-'))  ? arg.mid(1)
                                                           : QString();
        QString value;
        bool inlineValue = false;
        // "-style=NAME" splits into the name style and the value NAME.
        if (const qsizetype eq = name.indexOf(QLatin1Char('=')); eq > 0) {
            value = name.mid(eq + 1);
            name.truncate(eq);
            inlineValue = true;
        }
        const QtOption* option = name.isEmpty() ? nullptr : qtOption(name);
        // An argument without a dash has an empty name and ends here. So does "-platform=xcb",
        // since only style and stylesheet accept their value inline.
        if (!option || (inlineValue && !option->inlineValue))
            return usageError(QStringLiteral("unknown argument '%1'").arg(arg));
        if (option->takesValue && !inlineValue) {
            if (i + 1 >= arguments.size())
                return usageError(QStringLiteral("the option '%1' needs a value").arg(arg));
            value = arguments.at(++i);
        }
        // Only these two values are kept; the other options are merely checked here and left to
        // the application object. When one is repeated, the last value stands.
        if (name == QLatin1String("platform")) out.platform = value;
        if (name == QLatin1String("display")) out.display = value;
    }
    // Help and version take precedence, so a stray --json beside them is let pass.
    if (out.json && !help && !showVersion &&
        !(out.remote && out.remote->verb == TRemoteVerb::Status))
        return usageError(QStringLiteral("--json goes with --status"));
    // With both flags set, help wins. A command parsed along with them stays in remote, so the
    // caller must look at action first.
    if (help) {
        out.action = TCommandLine::Action::PrintAndExit;
        out.output = QLatin1String(kUsage) + kHelp.arg(RemoteOptionsHelp());
    } else if (showVersion) {
        out.action = TCommandLine::Action::PrintAndExit;
        out.output = QStringLiteral("wavedeck %1\n").arg(version);
    }
    return out;
}
