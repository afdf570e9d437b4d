#include "tuner/V4l2Tuner.h"
#include "platform/core/StandardStreams.h"

#include "platform/core/Clock.h"
#include "platform/v4l2/V4l2Device.h"
#include "platform/v4l2/V4l2Nodes.h"
#include "rds/RdsSource.h"
#include "tuner/Frequency.h"
#include "tuner/RdsReceiver.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <linux/videodev2.h>
#include <thread>

namespace
{

// A station is there when the driver's signal (0..65535) reaches a quarter of full scale.
// Drivers that only know on or off report 0 or 65535, which this reads alike.
constexpr int kStationSignal = 0x4000;

QString errorText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

QString latin(const __u8* text, size_t size)
{
    return QString::fromLatin1(reinterpret_cast<const char*>(text),
                               int(strnlen(reinterpret_cast<const char*>(text), size)));
}

bool gone(int err)
{
    return err == ENODEV || err == ENXIO;
}

void say(const QString& text)
{
    platform::sayLine(text);
}

void runDetached(std::function<void()> job)
{
    std::thread(std::move(job)).detach();
}

} // namespace

struct TV4l2Tuner::SeekJob {
    std::unique_ptr<platform::V4l2Device> device;
    v4l2_hw_freq_seek seek{};
    int err = 0;
    quint32 before = 0;
    quint32 after = 0;
    quint64 id = 0;
};

TV4l2Tuner::TV4l2Tuner(platform::V4l2Nodes& nodes, platform::Clock& clock, Background background)
    : m_nodes(nodes), m_clock(clock),
      m_background(background ? std::move(background) : Background(runDetached))
{
    m_reopen.setParent(this);
    m_reopen.setInterval(kReopenMs);
    connect(&m_reopen, &QTimer::timeout, this, &TV4l2Tuner::watch);
}

TV4l2Tuner::~TV4l2Tuner() = default;

TV4l2Tuner::TOpened TV4l2Tuner::open(platform::V4l2Nodes& nodes, platform::Clock& clock,
                                     const QString& path, Background background)
{
    TOpened out;
    const QStringList candidates = path.isEmpty() ? nodes.radioNodes() : QStringList{path};
    out.anyNode = !candidates.isEmpty();
    if (candidates.isEmpty()) {
        out.why = QCoreApplication::translate("TV4l2Tuner",
                                              "no V4L2 radio device (/dev/radio*) is present");
        out.fix =
            QCoreApplication::translate("TV4l2Tuner", "Plug in the radio, or load its driver.");
        return out;
    }
    QStringList problems;
    for (const QString& node : candidates) {
        int err = 0;
        auto device = nodes.open(node, &err);
        if (!device) {
            if (err == EACCES || err == EPERM) {
                const QString group = nodes.groupOf(node);
                problems << QCoreApplication::translate("TV4l2Tuner", "%1 cannot be opened (%2)")
                                .arg(node, errorText(err));
                out.fix =
                    group.isEmpty()
                        ? QCoreApplication::translate("TV4l2Tuner",
                                                      "Ask for read and write access to %1.")
                              .arg(node)
                        : QCoreApplication::translate(
                              "TV4l2Tuner", "It belongs to the group %1: sudo adduser $USER %1, "
                                            "then log in again.")
                              .arg(group);
            } else if (err == EBUSY) {
                problems << QCoreApplication::translate("TV4l2Tuner",
                                                        "%1 is in use by another program")
                                .arg(node);
                out.fix = QCoreApplication::translate(
                              "TV4l2Tuner", "Close the other radio program (fuser -v %1 names it).")
                              .arg(node);
            } else if (err == ENOENT) {
                problems
                    << QCoreApplication::translate("TV4l2Tuner", "%1 does not exist").arg(node);
                out.fix = QCoreApplication::translate("TV4l2Tuner",
                                                      "Plug in the radio, or load its driver.");
            } else if (err == ETIMEDOUT) {
                // Its driver hangs in the open (a stick stuck in a reset); the nodes gave up.
                problems << QCoreApplication::translate("TV4l2Tuner",
                                                        "%1 does not answer (opening waits)")
                                .arg(node);
                out.fix = QCoreApplication::translate("TV4l2Tuner",
                                                      "Unplug the radio and plug it in again.");
            } else if (err == ENOTTY) {
                // The nodes refuse to open anything but a video4linux device.
                problems << QCoreApplication::translate("TV4l2Tuner", "%1 is no V4L2 device node")
                                .arg(node);
                out.fix = QCoreApplication::translate(
                    "TV4l2Tuner", "Name a /dev/radioN node (v4l2-ctl --list-devices "
                                  "lists them).");
            } else {
                problems << QCoreApplication::translate("TV4l2Tuner", "%1 cannot be opened (%2)")
                                .arg(node, errorText(err));
            }
            continue;
        }
        std::unique_ptr<TV4l2Tuner> tuner(new TV4l2Tuner(nodes, clock, background));
        const QString problem = tuner->take(std::move(device));
        if (!problem.isEmpty()) {
            problems << QStringLiteral("%1 %2").arg(node, problem);
            continue;
        }
        out.tuner = std::move(tuner);
        out.fix.clear();
        return out;
    }
    out.why = problems.join(QStringLiteral("; "));
    return out;
}

QString TV4l2Tuner::take(std::unique_ptr<platform::V4l2Device> device)
{
    v4l2_capability cap{};
    if (const int err = device->ioctl(VIDIOC_QUERYCAP, &cap))
        return QCoreApplication::translate("TV4l2Tuner", "is no V4L2 device (%1)")
            .arg(errorText(err));
    const quint32 caps =
        (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    if (!(caps & V4L2_CAP_TUNER) || !(caps & V4L2_CAP_RADIO))
        return QCoreApplication::translate("TV4l2Tuner", "is no radio receiver");
    v4l2_tuner tuner{};
    tuner.index = 0;
    if (const int err = device->ioctl(VIDIOC_G_TUNER, &tuner))
        return QCoreApplication::translate("TV4l2Tuner", "has no tuner to read (%1)")
            .arg(errorText(err));
    m_unitHz = (tuner.capability & V4L2_TUNER_CAP_1HZ)
                   ? 1.0
                   : ((tuner.capability & V4L2_TUNER_CAP_LOW) ? 62.5 : 62500.0);
    m_ranges.clear();
    if (tuner.capability & V4L2_TUNER_CAP_FREQ_BANDS) {
        for (quint32 i = 0; i < 64; ++i) {
            v4l2_frequency_band band{};
            band.tuner = 0;
            band.type = V4L2_TUNER_RADIO;
            band.index = i;
            if (device->ioctl(VIDIOC_ENUM_FREQ_BANDS, &band) != 0) break;
            if (band.modulation & V4L2_BAND_MODULATION_FM)
                m_ranges.emplace_back(band.rangelow, band.rangehigh);
        }
    }
    if (m_ranges.empty()) m_ranges.emplace_back(tuner.rangelow, tuner.rangehigh);
    // A range upside down, or one that holds none of the panel's band, is of no use to it.
    const auto [claimedLow, claimedHigh] = m_ranges.front();
    std::erase_if(m_ranges, [this](const std::pair<quint32, quint32>& r) {
        return r.first > r.second || mhzOf(r.second) < BandLow || mhzOf(r.first) > BandHigh;
    });
    if (m_ranges.empty())
        return QCoreApplication::translate("TV4l2Tuner",
                                           "reports no FM range the panel can tune (%1 to %2 MHz)")
            .arg(mhzOf(claimedLow), 0, 'f', 3)
            .arg(mhzOf(claimedHigh), 0, 'f', 3);
    m_canSeek = caps & V4L2_CAP_HW_FREQ_SEEK;
    m_seekWraps = tuner.capability & V4L2_TUNER_CAP_HWSEEK_WRAP;

    m_volume.reset();
    m_hasMute = false;
    v4l2_queryctrl q{};
    q.id = V4L2_CID_AUDIO_VOLUME;
    if (device->ioctl(VIDIOC_QUERYCTRL, &q) == 0 && !(q.flags & V4L2_CTRL_FLAG_DISABLED) &&
        q.maximum > q.minimum)
        m_volume = Control{q.minimum, q.maximum, std::max(1, q.step)};
    q = {};
    q.id = V4L2_CID_AUDIO_MUTE;
    m_hasMute = device->ioctl(VIDIOC_QUERYCTRL, &q) == 0 && !(q.flags & V4L2_CTRL_FLAG_DISABLED);

    m_card = latin(cap.card, sizeof cap.card);
    m_busInfo = latin(cap.bus_info, sizeof cap.bus_info);
    m_path = device->path();
    m_device = std::move(device);
    listenToRds(caps);
    readBack();
    m_clock.startTimer(m_reopen);
    return QString();
}

void TV4l2Tuner::listenToRds(quint32 caps)
{
    m_rds.reset();
    SetStationText(QString(), QString());
    if (!(caps & V4L2_CAP_RDS_CAPTURE)) return;
    int err = 0;
    std::unique_ptr<rds::RdsSource> source = m_device->openRds(&err);
    if (!source) {
        if (err == ETIMEDOUT) {
            ok(err, "opening its RDS");
            return;
        }
        say(QStringLiteral("the radio %1 gives no RDS to read (%2); stations stay unnamed")
                .arg(m_path, errorText(err)));
        return;
    }
    m_rds = std::make_unique<TRdsReceiver>(std::shared_ptr<rds::RdsSource>(std::move(source)));
    connect(m_rds.get(), &TRdsReceiver::Changed, this, &TV4l2Tuner::SetStationText);
}

QString TV4l2Tuner::path() const
{
    return m_path;
}

TTunerDevice::TCapabilities TV4l2Tuner::Capabilities() const
{
    TCapabilities c;
    quint32 low = m_ranges.front().first, high = m_ranges.front().second;
    for (const auto& [l, h] : m_ranges) {
        low = std::min(low, l);
        high = std::max(high, h);
    }
    c.lowMHz = mhzOf(low);
    c.highMHz = mhzOf(high);
    c.stepMHz = m_unitHz / 1e6;
    c.seeks = m_canSeek && !m_seekDoesNotMove;
    c.signalStrength = true;
    c.hasAddress = false;
    c.description =
        QCoreApplication::translate("TV4l2Tuner", "V4L2 radio \"%1\" at %2").arg(m_card, m_path);
    return c;
}

quint32 TV4l2Tuner::unitsOf(double mhz) const
{
    return quint32(std::llround(mhz * 1e6 / m_unitHz));
}

double TV4l2Tuner::mhzOf(quint32 units) const
{
    return double(units) * m_unitHz / 1e6;
}

double TV4l2Tuner::clamped(double mhz) const
{
    // Inside a band it stays; outside, it goes to the nearest edge of the nearest band.
    const quint32 u = unitsOf(mhz);
    quint32 best = u;
    quint64 bestDistance = ~0ull;
    for (const auto& [low, high] : m_ranges) {
        if (u >= low && u <= high) return mhz;
        const quint32 edge = u < low ? low : high;
        const quint64 d = u < edge ? edge - u : u - edge;
        if (d < bestDistance) {
            bestDistance = d;
            best = edge;
        }
    }
    return mhzOf(best);
}

bool TV4l2Tuner::ok(int err, const char* what)
{
    if (err == 0) return true;
    if (gone(err)) {
        lose(QCoreApplication::translate("TV4l2Tuner", "the radio %1 (%2) went away")
                 .arg(m_card, m_path));
        return false;
    }
    if (err == ETIMEDOUT) {
        // The device's handle gave up waiting for a driver stuck in a call; it answers again
        // once the driver does.
        stderrOnce(m_saidHung, QStringLiteral("the radio %1 does not answer (%2 waits); WAVEDECK "
                                              "goes on without it until it does")
                                   .arg(m_path, QLatin1String(what)));
        return false;
    }
    stderrOnce(m_saidFailure, QStringLiteral("the radio %1: %2 failed (%3)")
                                  .arg(m_path, QLatin1String(what), errorText(err)));
    return false;
}

bool TV4l2Tuner::inRange(quint32 units) const
{
    return std::any_of(m_ranges.begin(), m_ranges.end(),
                       [units](const auto& r) { return units >= r.first && units <= r.second; });
}

void TV4l2Tuner::stderrOnce(bool& said, const QString& text)
{
    if (said) return;
    said = true;
    say(text);
}

bool TV4l2Tuner::readBack()
{
    if (!m_device) return false;
    v4l2_frequency f{};
    f.tuner = 0;
    if (!ok(m_device->ioctl(VIDIOC_G_FREQUENCY, &f), "reading the frequency")) return false;
    if (!m_readBackBroken && !inRange(f.frequency)) distrustReadBack(f.frequency);
    FShown = m_readBackBroken ? Ffrequency : mhzOf(f.frequency);
    return true;
}

void TV4l2Tuner::distrustReadBack(quint32 units)
{
    // A driver that reports where it is wrongly would put a number on the panel that is no
    // station; from then on the panel shows where the device was sent.
    m_readBackBroken = true;
    say(QStringLiteral("the radio %1 reads back %2 MHz after being tuned to %3 MHz; WAVEDECK shows "
                       "the frequency it tuned instead")
            .arg(m_path)
            .arg(mhzOf(units), 0, 'f', 3)
            .arg(Ffrequency, 0, 'f', 3));
}

void TV4l2Tuner::sense()
{
    FSensed = FStereo = false;
    FSignal = 0;
    if (!m_device) return;
    // A tuner needs a moment to lock; drivers that only know on or off flicker while it does,
    // so the majority of a few reads decides.
    m_clock.sleep(kSettleMs);
    int stations = 0, stereo = 0, cannotTell = 0;
    qint64 signal = 0;
    for (int i = 0; i < kSenseReads; ++i) {
        if (i) m_clock.sleep(kSenseGapMs);
        v4l2_tuner t{};
        t.index = 0;
        if (!ok(m_device->ioctl(VIDIOC_G_TUNER, &t), "reading the signal")) return;
        stations += t.signal >= kStationSignal;
        signal += t.signal;
        const bool mono = t.rxsubchans & V4L2_TUNER_SUB_MONO;
        const bool st = t.rxsubchans & V4L2_TUNER_SUB_STEREO;
        // Both at once: the hardware cannot tell.
        cannotTell += mono && st;
        stereo += st && !mono;
    }
    FSensed = 2 * stations > kSenseReads;
    FSignal = int(signal / kSenseReads);
    // Where the driver cannot tell, the lamp follows the station sense, as the card's status
    // byte lights it for any station. A pilot on a signal too weak to be a station is no stereo
    // station either.
    FStereo = FSensed && (2 * cannotTell > kSenseReads || 2 * stereo > kSenseReads);
}

bool TV4l2Tuner::TuneAndSense(double mhz)
{
    const double f = clamped(mhz);
    Ffrequency = f;
    if (m_seeking || !m_device) {
        // Busy seeking, this tuning wins once the seek returns; gone, it is tuned on return.
        if (m_seeking) {
            m_tuneAfterSeek = f;
            m_seekCancelled = true;
        }
        FShown = f;
        FStereo = FSensed = false;
        return false;
    }
    // A tuning plays, as on the card.
    retune(f, true);
    return FStereo;
}

void TV4l2Tuner::retune(double mhz, bool play)
{
    v4l2_frequency fr{};
    fr.tuner = 0;
    fr.type = V4L2_TUNER_RADIO;
    fr.frequency = unitsOf(mhz);
    // What was heard belongs to the station left, whether or not the tuning succeeds.
    if (m_rds) m_rds->Retuned();
    if (!ok(m_device->ioctl(VIDIOC_S_FREQUENCY, &fr), "tuning")) {
        FStereo = FSensed = false;
        return;
    }
    if (play && FMuted) SetMuted(false);
    const bool read = readBack();
    // Further off than any driver's grid: the reading is wrong, not the tuning.
    if (read && !m_readBackBroken && std::abs(FShown - mhz) > kReadBackToleranceMHz)
        distrustReadBack(unitsOf(FShown));
    if (m_readBackBroken) FShown = mhz;
    sense();
}

void TV4l2Tuner::SetMuted(bool muted)
{
    FMuted = muted;
    if (!m_device) return;
    if (!m_hasMute) {
        stderrOnce(m_saidNoMute, QStringLiteral("the radio %1 has no mute control; mute and "
                                                "power leave its sound on")
                                     .arg(m_path));
        return;
    }
    v4l2_control c{V4L2_CID_AUDIO_MUTE, muted ? 1 : 0};
    ok(m_device->ioctl(VIDIOC_S_CTRL, &c), "muting");
}

void TV4l2Tuner::VolumeUp()
{
    stepVolume(+1);
}

void TV4l2Tuner::VolumeDown()
{
    stepVolume(-1);
}

void TV4l2Tuner::stepVolume(int direction)
{
    if (!m_device || m_seeking) return;
    if (!m_volume) {
        stderrOnce(m_saidNoVolume, QStringLiteral("the radio %1 has no volume control of its "
                                                  "own; set the volume where its sound plays")
                                       .arg(m_path));
        return;
    }
    v4l2_control c{V4L2_CID_AUDIO_VOLUME, 0};
    if (!ok(m_device->ioctl(VIDIOC_G_CTRL, &c), "reading the volume")) return;
    // One click is one step of the device's range, as one pulse is on the card.
    c.value =
        std::clamp(c.value + direction * m_volume->step, m_volume->minimum, m_volume->maximum);
    ok(m_device->ioctl(VIDIOC_S_CTRL, &c), "setting the volume");
}

bool TV4l2Tuner::StartSeek(bool up)
{
    if (!m_device || m_seeking || !m_canSeek || m_seekDoesNotMove) return false;
    int err = 0;
    auto job = std::make_shared<SeekJob>();
    job->device = m_device->openBlocking(&err);
    if (!job->device) {
        // The program's own scan steps instead.
        if (err == ETIMEDOUT) ok(err, "opening");
        return false;
    }
    v4l2_frequency f{};
    f.tuner = 0;
    if (m_device->ioctl(VIDIOC_G_FREQUENCY, &f) != 0) return false;
    job->before = f.frequency;
    job->seek.tuner = 0;
    job->seek.type = V4L2_TUNER_RADIO;
    job->seek.seek_upward = up ? 1 : 0;
    job->seek.wrap_around = m_seekWraps ? 1 : 0;
    if (FMuted) SetMuted(false);
    if (m_rds) m_rds->Retuned();
    m_seeking = true;
    m_seekCancelled = false;
    job->id = ++m_seekId;
    m_tuneAfterSeek.reset();
    QPointer<TV4l2Tuner> self(this);
    m_background([job, self] {
        job->err = job->device->ioctl(VIDIOC_S_HW_FREQ_SEEK, &job->seek);
        v4l2_frequency after{};
        after.tuner = 0;
        if (job->device->ioctl(VIDIOC_G_FREQUENCY, &after) == 0) job->after = after.frequency;
        job->device.reset();
        // Back on the GUI thread; the tuner, or at exit the whole program, may be gone by then.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [job, self] {
                    if (self) self->seekDone(*job);
                },
                Qt::QueuedConnection);
    });
    return true;
}

void TV4l2Tuner::seekDone(const SeekJob& job)
{
    // The answer of a seek that the device's going already ended: it is from a handle on the
    // device gone, and nothing of it holds for the device now.
    if (!m_seeking || job.id != m_seekId) return;
    if (gone(job.err)) {
        lose(QCoreApplication::translate("TV4l2Tuner", "the radio %1 (%2) went away")
                 .arg(m_card, m_path));
        return;
    }
    m_seeking = false;
    if (m_rds) m_rds->Retuned();
    if (m_tuneAfterSeek) {
        const double f = *m_tuneAfterSeek;
        m_tuneAfterSeek.reset();
        TuneAndSense(f);
        return;
    }
    if (!m_device) return;
    TSeekEnd end = TSeekEnd::Failed;
    if (job.err == 0 && job.after != 0 && job.after != job.before && inRange(job.after) &&
        !m_readBackBroken) {
        end = TSeekEnd::Found;
        Ffrequency = mhzOf(job.after);
    } else if (job.err == 0) {
        // Some drivers return at once without moving (vivid always; si470x at a band edge):
        // the program's own scan looks instead, from now on.
        end = TSeekEnd::DidNotMove;
        m_seekDoesNotMove = true;
    } else if (job.err == ENODATA) {
        end = TSeekEnd::NoStation;
    } else {
        stderrOnce(
            m_saidFailure,
            QStringLiteral("the radio %1: seeking failed (%2)").arg(m_path, errorText(job.err)));
    }
    readBack();
    if (end == TSeekEnd::Found) sense();
    if (!m_seekCancelled) emit SeekEnded(end);
}

void TV4l2Tuner::lose(const QString& why)
{
    if (!m_device) return;
    m_rds.reset();
    SetStationText(QString(), QString());
    m_device.reset();
    // A seek under way ends with the device; a tuning asked for during it stays in Ffrequency
    // for the device's return.
    const bool seekEnds = m_seeking && !m_seekCancelled;
    m_seeking = false;
    m_tuneAfterSeek.reset();
    FStereo = FSensed = false;
    say(why + QStringLiteral("; WAVEDECK uses it again when it returns"));
    emit Lost(why);
    if (seekEnds) emit SeekEnded(TSeekEnd::Failed);
}

void TV4l2Tuner::watch()
{
    // Nothing tells an idle program that its device has gone (a stick pulled, a driver unbound):
    // it asks once a second, and while the device is gone it looks for it instead. A seek under
    // way holds the device; it is left alone then.
    if (!m_device) {
        lookForDevice();
    } else if (!m_seeking) {
        readBack();
    }
}

void TV4l2Tuner::lookForDevice()
{
    // The same device (driver and bus), which may come back under another number.
    QStringList nodes = m_nodes.radioNodes();
    nodes.removeAll(m_path);
    nodes.prepend(m_path);
    const QString card = m_card, bus = m_busInfo;
    for (const QString& node : nodes) {
        int err = 0;
        auto device = m_nodes.open(node, &err);
        if (!device) {
            // A node whose driver hangs in the open is said once, as one that hangs in a call;
            // the nodes answer at once until the open returns.
            if (err == ETIMEDOUT && node == m_path) ok(err, "opening");
            continue;
        }
        v4l2_capability cap{};
        if (device->ioctl(VIDIOC_QUERYCAP, &cap) != 0) continue;
        if (latin(cap.card, sizeof cap.card) != card ||
            latin(cap.bus_info, sizeof cap.bus_info) != bus)
            continue;
        if (!take(std::move(device)).isEmpty()) continue;
        // It powers on muted or not as it likes: the user's mute goes first, so that a radio
        // left muted stays silent while it is tuned again.
        SetMuted(FMuted);
        Ffrequency = clamped(Ffrequency);
        if (m_device) retune(Ffrequency, false);
        if (!m_device) return;
        say(QStringLiteral("the radio %1 is back at %2").arg(m_card, m_path));
        emit Returned(Capabilities().description);
        return;
    }
}
