#pragma once

#include "platform/dbus/MediaPlayerBus.h"
#include "remote/RemoteCommand.h"
#include "remote/RemoteStatus.h"

#include <QObject>

class TRemoteTarget;

// The media keys and the desktop's media widget on the radio: Next and Previous go through the
// presets, Play, Pause and Stop unmute and mute, a volume asked for becomes volume steps, and
// every change of the radio is shown. Raise and Quit are the window's, connected by main().
class TMprisBridge final : public QObject
{
    Q_OBJECT
public:
    TMprisBridge(platform::MediaPlayerBus& bus, TRemoteTarget& target, QObject* parent = nullptr);

    // Announces the player; false, with why, when the bus cannot be reached.
    bool Start(QString* why);

    // What the bus shows for a radio in this state.
    static platform::MprisState StateFor(const TRemoteStatus& status);

private:
    void Run(TRemoteVerb verb);
    void StepVolumeTo(double volume);

    platform::MediaPlayerBus& FBus;
    TRemoteTarget& FTarget;
};
