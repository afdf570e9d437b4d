/*
 * Picks one of two loops for a route. A server handed in is asked for its sources, then its sinks,
 * and findServerRoute matches them to the route's ALSA names; a match gives a ServerSoundLoop that
 * takes over the server. Without a server or a match, a ThreadedSoundLoop plays on ALSA.
 */
#include "platform/audio/SoundLoopChoice.h"

#include "platform/audio/ServerRoute.h"
#include "platform/audio/ServerSoundLoop.h"
#include "platform/audio/SoundRoute.h"
#include "platform/audio/SoundServer.h"
#include "platform/audio/ThreadedSoundLoop.h"

namespace platform
{

std::unique_ptr<SoundLoop> chooseSoundLoop(const SoundRoute& route,
                                           std::unique_ptr<SoundServer> server, PcmDevices& alsa,
                                           const std::function<int(const QString&)>& cardIndex,
                                           QString* note)
{
    if (note) note->clear();
    if (server) {
        // The server usually holds the stick's capture device: opened past it, it is busy.
        QString why;
        const auto sources = server->sources(&why);
        // An empty why is the sign of success: after a failed source query the sinks are not asked
        // for, and the error travels on as found.why into the note.
        const auto sinks = why.isEmpty() ? server->sinks(&why) : decltype(sources){};
        const ServerRoute found =
            why.isEmpty() ? findServerRoute(route.input, route.output, sources, sinks, cardIndex)
                          : ServerRoute{false, {}, {}, why};
        if (found.found) {
            if (note)
                *note = QStringLiteral("the sound goes through %1's loopback, from its source "
                                       "%2 to %3")
                            .arg(server->kind(), found.source,
                                 found.sink.isEmpty() ? QStringLiteral("its default sink")
                                                      : found.sink);
            // The note has to be written before this move, since it still needs server->kind().
            return std::make_unique<ServerSoundLoop>(std::move(server), found.source, found.sink,
                                                     route.input, route.output);
        }
        if (note)
            *note = QStringLiteral("%1 (%2); the sound goes to ALSA directly")
                        .arg(found.why, server->kind());
    }
    return std::make_unique<ThreadedSoundLoop>(alsa, route.input, route.output);
}

} // namespace platform
