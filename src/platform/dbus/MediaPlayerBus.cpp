/*
 * Binds the MediaPlayerBus interface to its one implementation here, so callers need not include
 * the D-Bus class.
 */
#include "platform/dbus/MediaPlayerBus.h"

#include "platform/dbus/MprisSessionBus.h"

namespace platform
{

MediaPlayerBus::MediaPlayerBus(QObject* parent) : QObject(parent) {}

std::unique_ptr<MediaPlayerBus> createMediaPlayerBus()
{
    return std::make_unique<MprisSessionBus>();
}

} // namespace platform
