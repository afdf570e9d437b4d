#pragma once

#include <QByteArray>
#include <functional>
#include <linux/videodev2.h>
#include <optional>
#include <vector>

namespace platform
{

// What a scripted V4L2 radio is and how its driver behaves, in the driver's own units. The
// defaults are a plain FM receiver in 62.5 Hz units, 87.5-108 MHz, with a mute control only.
struct V4l2RadioProfile {
    struct Band {
        quint32 low = 0;
        quint32 high = 0;
        quint32 modulation = V4L2_BAND_MODULATION_FM;
    };
    struct Station {
        quint32 at = 0; // where it is received best
        int signal = 0xFFFF;
        bool stereo = true;
    };
    struct Control {
        int minimum = 0;
        int maximum = 0;
        int step = 1;
        int initial = 0;
    };
    // What G_TUNER's rxsubchans says: the station's own, MONO|STEREO whatever is received, or
    // STEREO from half the signal up (vivid).
    enum class Subchannels { Honest, CannotTell, BySignal };
    // What S_HW_FREQ_SEEK does where the node has V4L2_CAP_HW_FREQ_SEEK.
    enum class Seek { FindsNext, DoesNotMove, NoData };
    // How the driver takes a frequency between the points of its grid.
    enum class Rounding { Nearest, Down };

    QByteArray driver = "scripted";
    QByteArray card = "Scripted FM";
    QByteArray busInfo = "usb-0000:00:14.0-1";
    quint32 deviceCaps = V4L2_CAP_TUNER | V4L2_CAP_RADIO;
    quint32 tunerCaps = V4L2_TUNER_CAP_LOW | V4L2_TUNER_CAP_STEREO;
    quint32 rangeLow = 1400000;  // 87.5 MHz
    quint32 rangeHigh = 1728000; // 108 MHz
    // Answered by ENUM_FREQ_BANDS when tunerCaps has V4L2_TUNER_CAP_FREQ_BANDS; without it the
    // kernel answers index 0 with the tuner's range.
    std::vector<Band> bands;
    // The driver goes to a multiple of grid (in units) inside the range, whatever it was sent.
    quint32 grid = 1;
    Rounding rounding = Rounding::Nearest;
    quint32 powerOn = 1400000; // where it is after plugging in

    std::vector<Station> stations;
    quint32 stationHalfWidth = 0; // a station is heard this far (in units) either side
    // Replaces the stations' own signal where set: the signal at a frequency, 0..65535.
    std::function<int(quint32)> signal;
    // A broken driver's G_TUNER signal, unclamped, where set (above 65535, negative).
    std::optional<qint32> rawSignal;
    // A broken driver's G_FREQUENCY where set: what it reads back when it is at a frequency.
    std::function<quint32(quint32)> readBack;
    Subchannels subchannels = Subchannels::Honest;
    bool rdsAlways = false; // si470x sets SUB_RDS whatever is received

    std::optional<Control> volume;
    bool hasMute = true;
    bool mutedAtPowerOn = true;
    Seek seek = Seek::FindsNext;
};

} // namespace platform
