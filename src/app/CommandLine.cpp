#include "app/CommandLine.h"

TCommandLine ParseCommandLine(const QStringList& arguments, const QString& version)
{
    TCommandLine out;
    if (arguments.size() <= 1) return out;
    const QString& arg = arguments.at(1);
    if (arguments.size() == 2 && arg == QLatin1String("--version")) {
        out.action = TCommandLine::Action::PrintAndExit;
        out.output = QStringLiteral("wavedeck %1\n").arg(version);
        return out;
    }
    if (arguments.size() == 2 && (arg == QLatin1String("--help") || arg == QLatin1String("-h"))) {
        out.action = TCommandLine::Action::PrintAndExit;
        out.output = QStringLiteral(
            "Usage: wavedeck [--help | --version]\n"
            "A front panel for RA300 and Radio-Track FM radio cards, docked to the top or\n"
            "bottom of the desktop or floating. All settings are made in the program's menu\n"
            "(right-click the panel).\n"
            "\n"
            "Environment:\n"
            "  WAVEDECK_CARD=auto|port|simulated  which card to drive (default auto)\n"
            "  WAVEDECK_SIM_STATIONS=MHz,...      the simulated card's stations\n"
            "  WAVEDECK_SIM_PORT=N                the simulated card's port (default 780)\n"
            "  WAVEDECK_PORT_TRACE=FILE           append every port access to FILE\n"
            "  WAVEDECK_SHELL=x11|simulated       how the panel docks to the desktop\n"
            "\n"
            "Settings: ${XDG_CONFIG_HOME:-~/.config}/ZYN/WAVEDECK.json\n");
        return out;
    }
    out.action = TCommandLine::Action::UsageError;
    out.output = QStringLiteral("wavedeck: unknown argument '%1'\n"
                                "Usage: wavedeck [--help | --version]\n")
                     .arg(arg);
    return out;
}
