#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace platform
{

// What the media widget and the media keys see of the player.
struct MprisState {
    QString playbackStatus = QStringLiteral("Stopped"); // "Playing", "Paused" or "Stopped"
    QString trackId = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"); // a path
    QString title;
    double frequencyMHz = 0.0; // under the player's own metadata key
    double volume = 0.0;       // 0..1
    bool operator==(const MprisState&) const = default;
};

// The desktop's media-player interface (MPRIS 2 on the session bus): the player is announced
// under a name, its state shown, and what media keys and widgets ask of it arrives as signals.
// Copy deleted; reached through createMediaPlayerBus(). Where there is no session bus,
// start() says so and nothing is announced.
class MediaPlayerBus : public QObject
{
    Q_OBJECT
public:
    MediaPlayerBus(const MediaPlayerBus&) = delete;
    MediaPlayerBus& operator=(const MediaPlayerBus&) = delete;
    ~MediaPlayerBus() override = default;

    // Announces the player as name ("wavedeck") with its first state. false, with why, when it
    // cannot be reached at all.
    virtual bool start(const QString& name, const MprisState& state, QString* why) = 0;
    // The state now; what changed since the last is announced to the listeners.
    virtual void publish(const MprisState& state) = 0;

signals:
    void raiseRequested();
    void quitRequested();
    void nextRequested();
    void previousRequested();
    void playRequested();
    void pauseRequested();
    void playPauseRequested();
    void stopRequested();
    // A volume asked for, already held to 0..1.
    void volumeRequested(double volume);

protected:
    explicit MediaPlayerBus(QObject* parent = nullptr);
};

// MPRIS 2 on this user's session bus.
std::unique_ptr<MediaPlayerBus> createMediaPlayerBus();

} // namespace platform
