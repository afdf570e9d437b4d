/*
 * Joins the desktop's media player interface to the radio in both directions. Requests from the
 * bus become commands executed on the target, and each StatusChanged of the target publishes a
 * state built afresh by StateFor. The bridge owns neither side and keeps no copy of the status, so
 * both objects must be there for as long as it works.
 */
#include "remote/MprisBridge.h"

#include "remote/RemoteTarget.h"

#include <cmath>

TMprisBridge::TMprisBridge(platform::MediaPlayerBus& bus, TRemoteTarget& target, QObject* parent)
    : QObject(parent), FBus(bus), FTarget(target)
{
    using platform::MediaPlayerBus;
    connect(&bus, &MediaPlayerBus::nextRequested, this, [this] { Run(TRemoteVerb::Next); });
    connect(&bus, &MediaPlayerBus::previousRequested, this, [this] { Run(TRemoteVerb::Previous); });
    // Play, Pause and Stop each name the state wanted, so they map to Unmute or Mute; the toggle
    // is kept for the one key that means either.
    connect(&bus, &MediaPlayerBus::playRequested, this, [this] { Run(TRemoteVerb::Unmute); });
    connect(&bus, &MediaPlayerBus::pauseRequested, this, [this] { Run(TRemoteVerb::Mute); });
    connect(&bus, &MediaPlayerBus::stopRequested, this, [this] { Run(TRemoteVerb::Mute); });
    connect(&bus, &MediaPlayerBus::playPauseRequested, this,
            [this] { Run(TRemoteVerb::ToggleMute); });
    connect(&bus, &MediaPlayerBus::volumeRequested, this, &TMprisBridge::StepVolumeTo);
    connect(&target, &TRemoteTarget::StatusChanged, this,
            [this] { FBus.publish(StateFor(FTarget.Status())); });
}

bool TMprisBridge::Start(QString* why)
{
    return FBus.start(QStringLiteral("wavedeck"), StateFor(FTarget.Status()), why);
}

platform::MprisState TMprisBridge::StateFor(const TRemoteStatus& status)
{
    platform::MprisState s;
    s.playbackStatus = status.muted ? QStringLiteral("Paused") : QStringLiteral("Playing");
    // One track a preset, else one a frequency (in kHz, so that an id is a whole path element).
    s.trackId = status.preset > 0 ? QStringLiteral("/net/zyn/wavedeck/preset/%1").arg(status.preset)
                                  : QStringLiteral("/net/zyn/wavedeck/frequency/%1")
                                        .arg(std::lround(status.frequency * 1000.0));
    s.title = StatusTitle(status);
    // Rounded to whole kHz, as the frequency in the track id is.
    s.frequencyMHz = std::round(status.frequency * 1000.0) / 1000.0;
    // Steps become a fraction of full: step 8 of 16 is 0.5.
    s.volume = double(status.volumeStep) / kRemoteVolumeSteps;
    return s;
}

void TMprisBridge::Run(TRemoteVerb verb)
{
    TRemoteCommand command;
    command.verb = verb;
    // The reply is dropped, so a failed command is not reported to the bus.
    FTarget.Execute(command);
}

void TMprisBridge::StepVolumeTo(double volume)
{
    const int wanted = int(std::lround(volume * kRemoteVolumeSteps));
    // Read once, before the loop, because the commands sent below may change it. A wanted 0.7 is
    // 11.2, so step 11; from step 8 that is three times VolumeUp. When both are equal nothing is
    // sent.
    const int now = FTarget.Status().volumeStep;
    const TRemoteVerb verb = wanted > now ? TRemoteVerb::VolumeUp : TRemoteVerb::VolumeDown;
    for (int i = 0; i < std::abs(wanted - now); ++i)
        Run(verb);
}
