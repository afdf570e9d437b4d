#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// The radio as the front panel drives it: tune and sense, power, volume steps, mute. The port
// card (TTuner) is one such device; the handlers know no other.
class TTunerDevice : public QObject
{
    Q_OBJECT
public:
    // What a device can do, for the parts of the panel that depend on it.
    struct TCapabilities {
        double lowMHz = 0.0;
        double highMHz = 0.0;
        double stepMHz = 0.0;        // the finest step it tunes
        bool seeks = false;          // finds the next station by itself
        bool signalStrength = false; // tells how strong a station is, not only whether one is
        bool hasAddress = false;     // port() and setPort() say where it sits
        QString description;         // one line for the user: what is driven, and how
    };

    explicit TTunerDevice(QObject* owner = nullptr);

    virtual TCapabilities Capabilities() const = 0;

    // Tunes to mhz and returns Stereo() as the tuning left it.
    virtual bool TuneAndSense(double mhz) = 0;
    // The frequency last tuned, exactly as it was asked for.
    virtual double frequency() const = 0;
    // Whether the last tuning found a stereo station.
    virtual bool Stereo() const = 0;

    virtual bool On() const = 0;
    virtual void SetOn(bool on) = 0;
    virtual void VolumeUp() = 0;
    virtual void VolumeDown() = 0;
    virtual bool Muted() const = 0;
    virtual void SetMuted(bool muted) = 0;

    // The device's address, where it has one (0 otherwise). Setting it sends nothing.
    virtual quint16 port() const = 0;
    virtual void setPort(quint16 port) = 0;

    // Where the device really is: a device may round or clamp what it was asked for. The card
    // plays exactly what it was sent.
    virtual double shownFrequency() const { return frequency(); }
    // Whether the last tuning found a station. The card senses one by its stereo pilot.
    virtual bool Sensed() const { return Stereo(); }
    // How strong the signal of the last tuning was, 0 to 65535; -1 where the device cannot
    // tell (Capabilities().signalStrength is false).
    virtual int SignalStrength() const { return -1; }

    // How a seek by the device itself ended.
    enum class TSeekEnd { Found, NoStation, DidNotMove, Failed };
    // Starts the device's own search for the next station up or down; SeekEnded follows, once.
    // False (and nothing follows) where the device cannot seek now.
    virtual bool StartSeek(bool up)
    {
        Q_UNUSED(up);
        return false;
    }
    virtual bool Seeking() const { return false; }
    // Stops caring for a seek under way: it ends where the device stops, and SeekEnded does
    // not follow.
    virtual void CancelSeek() {}

    // What the station tuned says of itself over RDS: its name and its radio text, each empty
    // until it has come complete and settled, and again from every tuning on. Devices without
    // RDS leave both empty.
    QString StationName() const { return FStationName; }
    QString StationText() const { return FStationText; }

signals:
    // The name or the text changed (to empty ones, too).
    void StationTextChanged(const QString& name, const QString& text);
    void SeekEnded(TTunerDevice::TSeekEnd end);
    // The device went away or came back; On() and the frequency may have changed.
    void Lost(const QString& why);
    void Returned(const QString& what);

protected:
    void SetStationText(const QString& name, const QString& text);

private:
    QString FStationName;
    QString FStationText;
};
