#pragma once

#include "remote/RemoteCommand.h"

#include <QString>
#include <QStringList>
#include <optional>

// The program takes no options that change how it runs; it answers --version and --help, takes
// one command for the running radio (--tune, --status, ...: the remote command table), and lets
// the toolkit's own options through to the application object, as every Qt program does.
struct TCommandLine {
    enum class Action { Run, PrintAndExit, UsageError };
    Action action = Action::Run;
    QString output; // for standard output (PrintAndExit) or standard error (UsageError)
    // What -platform and -display ask for; empty when not given. The display is checked before
    // the toolkit tries it.
    QString platform;
    QString display;
    // A command for the running copy, its value checked; --json with --status.
    std::optional<TRemoteCommand> remote;
    bool json = false;
};

// workingDir resolves a command's relative file names.
TCommandLine ParseCommandLine(const QStringList& arguments, const QString& version,
                              const QString& workingDir = QString());
