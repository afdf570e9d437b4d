#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

namespace platform
{

class MprisSessionBus;

// org.mpris.MediaPlayer2.Player: a radio plays live, so it cannot seek, has no position and
// plays at one rate; it goes to the next and previous station and can always play and pause.
class MprisPlayerAdaptor final : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ Always)
    Q_PROPERTY(bool CanGoPrevious READ Always)
    Q_PROPERTY(bool CanPlay READ Always)
    Q_PROPERTY(bool CanPause READ Always)
    Q_PROPERTY(bool CanSeek READ Never)
    Q_PROPERTY(bool CanControl READ Always)
public:
    MprisPlayerAdaptor(QObject* object, MprisSessionBus& bus);

    QString PlaybackStatus() const;
    double Rate() const { return 1.0; }
    // The one rate there is; any other asked for is left alone, but 0.0 is a pause, as media
    // players are to take it.
    void setRate(double rate);
    QVariantMap Metadata() const;
    double Volume() const;
    void setVolume(double volume);
    qlonglong Position() const { return 0; }
    bool Always() const { return true; }
    bool Never() const { return false; }

public slots:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    // Nothing to seek in, no position to set and no address it opens: left alone, as a player
    // that cannot do them is to.
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath& trackId, qlonglong position);
    void OpenUri(const QString& uri);

signals:
    void Seeked(qlonglong position);

private:
    MprisSessionBus& m_bus;
};

} // namespace platform
