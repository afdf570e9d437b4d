#pragma once

#include <QString>
#include <QStringList>

// The program takes no options that change what it does; it answers --version and --help, and
// lets the toolkit's own options through to the application object, as every Qt program does.
struct TCommandLine {
    enum class Action { Run, PrintAndExit, UsageError };
    Action action = Action::Run;
    QString output; // for standard output (PrintAndExit) or standard error (UsageError)
    // What -platform and -display ask for; empty when not given. The display is checked before
    // the toolkit tries it.
    QString platform;
    QString display;
};

TCommandLine ParseCommandLine(const QStringList& arguments, const QString& version);
