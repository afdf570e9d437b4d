#pragma once

#include "tuner/TunerDevice.h"

#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TRdsReceiver;
namespace platform
{
class Clock;
class V4l2Device;
class V4l2Nodes;
} // namespace platform

// Any radio receiver Linux has a driver for: a V4L2 radio node (/dev/radioN). It tunes in the
// device's own units and reads back where the device went, senses stations by the signal the
// driver reports, lights the stereo lamp only where the driver can tell, steps the device's
// volume control and mutes with its mute control. A device that goes away is looked for again
// until it returns.
class TV4l2Tuner : public TTunerDevice
{
    Q_OBJECT
public:
    // Runs a job off the GUI thread (a hardware seek blocks for seconds).
    using Background = std::function<void(std::function<void()>)>;

    struct TOpened {
        std::unique_ptr<TV4l2Tuner> tuner; // null when no radio could be opened
        QString why;                       // what went wrong, for the user
        QString fix;                       // what to do about it ("" when nothing helps)
        bool anyNode = false;              // a radio node exists at all
    };
    // The radio at path, or the first radio node that can be driven when path is empty.
    static TOpened open(platform::V4l2Nodes& nodes, platform::Clock& clock, const QString& path,
                        Background background = {});
    ~TV4l2Tuner() override;

    TCapabilities Capabilities() const override;
    bool TuneAndSense(double mhz) override;
    double frequency() const override { return Ffrequency; }
    double shownFrequency() const override { return FShown; }
    bool Stereo() const override { return FStereo; }
    bool Sensed() const override { return FSensed; }
    int SignalStrength() const override { return FSignal; }
    bool On() const override { return m_device && !FMuted; }
    void SetOn(bool on) override { SetMuted(!on); }
    void VolumeUp() override;
    void VolumeDown() override;
    bool Muted() const override { return !On(); }
    void SetMuted(bool muted) override;
    // The ISA card's jumper address does not apply; it is kept so that it is stored unchanged.
    quint16 port() const override { return Fport; }
    void setPort(quint16 port) override { Fport = port; }
    bool StartSeek(bool up) override;
    bool Seeking() const override { return m_seeking; }
    void CancelSeek() override { m_seekCancelled = true; }

    // The node driven now, and the driver's name for the device ("vivid", "Silicon Labs ...").
    QString path() const;
    QString cardName() const { return m_card; }
    // Whether the device has a volume control of its own (many sticks only mute).
    bool hasVolumeControl() const { return m_volume.has_value(); }

    // How many reads of the signal decide whether a station is there, and the waits.
    static constexpr int kSettleMs = 20;
    static constexpr int kSenseReads = 3;
    static constexpr int kSenseGapMs = 10;
    static constexpr int kReopenMs = 1000;
    // How far a reading may lie from the tuning before it is taken for the driver's fault.
    static constexpr double kReadBackToleranceMHz = 0.5;

private:
    struct Control {
        int minimum = 0;
        int maximum = 0;
        int step = 1;
    };
    struct SeekJob;

    TV4l2Tuner(platform::V4l2Nodes& nodes, platform::Clock& clock, Background background);
    // Reads what the device is and can do; empty, or what makes it no radio receiver.
    QString take(std::unique_ptr<platform::V4l2Device> device);
    quint32 unitsOf(double mhz) const;
    double mhzOf(quint32 units) const;
    double clamped(double mhz) const;
    // Sends mhz (inside the range) and reads where the device went and what it hears; play
    // unmutes a muted device once it is tuned.
    void retune(double mhz, bool play);
    void sense();
    // Reads where the device is into FShown; false when the reading failed.
    bool readBack();
    void stepVolume(int direction);
    // Checks an ioctl's result; a device gone is lost, any other failure said once.
    bool ok(int err, const char* what);
    void lose(const QString& why);
    void watch();
    void lookForDevice();
    void seekDone(const SeekJob& job);
    void stderrOnce(bool& said, const QString& text);
    bool inRange(quint32 units) const;
    void distrustReadBack(quint32 units);
    // Starts reading the device's RDS where it has any.
    void listenToRds(quint32 caps);

    platform::V4l2Nodes& m_nodes;
    platform::Clock& m_clock;
    Background m_background;
    std::unique_ptr<platform::V4l2Device> m_device; // null while the device is gone
    QString m_path;
    QString m_card;
    QString m_busInfo;
    double m_unitHz = 62500.0;
    std::vector<std::pair<quint32, quint32>> m_ranges; // FM bands in device units
    bool m_canSeek = false;
    bool m_seekWraps = false;
    bool m_seekDoesNotMove = false;
    std::optional<Control> m_volume;
    bool m_hasMute = false;
    QTimer m_reopen;                     // once a second: is the device still there, or back?
    std::unique_ptr<TRdsReceiver> m_rds; // where the radio gives RDS

    double Ffrequency = 0.0;
    double FShown = 0.0;
    bool FStereo = false;
    bool FSensed = false;
    int FSignal = 0; // the mean of the last sense's reads
    bool FMuted = true;
    quint16 Fport = 780;
    bool m_seeking = false;
    bool m_seekCancelled = false;
    quint64 m_seekId = 0; // the seek whose answer counts

    std::optional<double> m_tuneAfterSeek;

    bool m_saidNoVolume = false;
    bool m_saidNoMute = false;
    bool m_saidFailure = false;
    bool m_saidHung = false;
    bool m_readBackBroken = false; // the driver's G_FREQUENCY is not believed
};
