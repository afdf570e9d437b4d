#pragma once

#include "platform/audio/SoundServer.h"

#include <QString>
#include <functional>
#include <vector>

namespace platform
{

// The sound server's ends of a route found as ALSA names: the source on the capture device's
// ALSA card and PCM, and the sink on the output's ("" for the server's default sink).
struct ServerRoute {
    bool found = false; // false: the server carries no source for the input
    QString source;
    QString sink;
    QString why; // what was missing, when not found
};

// cardIndex turns an ALSA card's id ("Loopback") into its number, -1 when there is none. An
// input or output that is no ALSA device name is taken as the server's own name of a node.
ServerRoute findServerRoute(const QString& input, const QString& output,
                            const std::vector<SoundServer::Node>& sources,
                            const std::vector<SoundServer::Node>& sinks,
                            const std::function<int(const QString&)>& cardIndex);

} // namespace platform
