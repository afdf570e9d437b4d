#pragma once

#include <QString>
#include <QStringList>

// The program takes no options that change what it does; it only answers --version and --help.
struct TCommandLine {
    enum class Action { Run, PrintAndExit, UsageError };
    Action action = Action::Run;
    QString output; // for standard output (PrintAndExit) or standard error (UsageError)
};

TCommandLine ParseCommandLine(const QStringList& arguments, const QString& version);
