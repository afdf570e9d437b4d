#pragma once

#include "remote/RemoteCommand.h"

#include <QString>

namespace platform
{
class SingleInstance;
}

// A later copy's side of a command: sent through the single-instance channel to the running
// copy, its answer turned into what the terminal shows and the exit status.
struct TRemoteOutcome {
    int exitStatus = 0; // 0 done, 1 not answered or failed, 2 refused as invalid
    QString out;        // for standard output
    QString err;        // for standard error
};

// How long a command may take: a tuning blocks the running copy for about half a second.
constexpr int kRemoteTimeoutMs = 10000;

// instance is the second copy's guard; json asks --status for JSON.
TRemoteOutcome RunRemoteCommand(platform::SingleInstance& instance, const TRemoteCommand& command,
                                bool json, int timeoutMs = kRemoteTimeoutMs);

// What --status says when no copy runs to take it (exit status 3); why, when the guard could not
// look (a runtime folder that is not this user's), says what stood in the way.
TRemoteOutcome NoRunningCopy(const QString& why = QString());
