// wd-kernel-sound: the V4L2 radio with its sound, as the program puts it together, on vivid and
// snd-aloop inside the test guest. It plays a known tone into one loopback substream, lets the
// radio's sound loop carry it from that substream's capture side to the other substream, and
// records what arrives there, while it unmutes, steps the volume down, mutes, unmutes and ends
// the radio. Each recorded block's time and level, and each action's time, go to stdout as
// JSON for the host to judge. vivid has a volume control of its own, which the volume buttons
// step; the loop's own steps are set on the loop as the radio does for a stick without one.
//
//   WAVEDECK_AUDIO_IN=hw:Loopback,1,0 WAVEDECK_AUDIO_OUT=hw:Loopback,0,1
//   wd-kernel-sound /dev/radioN hw:Loopback,0,0 hw:Loopback,1,1 [SECONDS]
//
// With SECONDS it only plays, that long, and notes the loop's fill and rate correction once a
// second instead (the drift run: the input's clock set apart from the output's), with the
// longest time in that second for which the guest ran nothing of this process: an emulated
// machine whose host is busy stops now and then, and a stop longer than the loop's cushion
// drains the playback whatever the loop does. With
// WAVEDECK_KERNEL_SERVER set, the loop is chosen as the program chooses it: the user's sound
// server's loopback where one runs and carries the input.
#include "platform/audio/PcmDevices.h"
#include "platform/audio/SoundLoop.h"
#include "platform/audio/SoundLoopChoice.h"
#include "platform/audio/SoundRoute.h"
#include "platform/audio/SoundServer.h"
#include "platform/audio/SysfsTree.h"
#include "platform/audio/ThreadedSoundLoop.h"
#include "platform/core/Clock.h"
#include "platform/v4l2/V4l2Nodes.h"
#include "tuner/SoundedTuner.h"
#include "tuner/V4l2Tuner.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <mutex>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

constexpr double kToneAmplitude = 8000.0;
constexpr double kToneHz = 1000.0;

double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

platform::PcmDevices::Request request()
{
    platform::PcmDevices::Request r;
    r.periodFrames = 960;
    r.periods = 10;
    return r;
}

// The device's own volume control, read past the program (-1 when it has none).
int deviceVolume(const QString& path)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK);
    if (fd < 0) return -1;
    v4l2_control c{V4L2_CID_AUDIO_VOLUME, 0};
    const int r = ::ioctl(fd, VIDIOC_G_CTRL, &c);
    ::close(fd);
    return r == 0 ? c.value : -1;
}

struct Block {
    double at;
    double rms;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: wd-kernel-sound RADIO TONE-OUT RECORD-IN [SECONDS]\n");
        return 2;
    }
    const QString radioPath = QString::fromLocal8Bit(argv[1]);
    const int driftSeconds = argc == 5 ? std::atoi(argv[4]) : 0;
    std::vector<platform::ThreadedSoundLoop::Stats> samples;
    std::vector<double> stalls; // ms, the longest stop of each sample's second
    std::atomic<long> longestStopUs{0};
    auto& alsa = platform::alsaPcmDevices();
    std::atomic<bool> stop{false};
    QString why;

    // The tone, played for the whole run.
    auto tone = alsa.open(QString::fromLocal8Bit(argv[2]),
                          platform::PcmDevices::Direction::Playback, request(), &why);
    if (!tone) {
        std::fprintf(stderr, "tone: %s\n", qPrintable(why));
        return 1;
    }
    std::thread player([&] {
        const auto c = tone->config();
        std::vector<int16_t> buf(c.periodFrames * c.channels);
        quint64 frame = 0;
        while (!stop) {
            for (unsigned long f = 0; f < c.periodFrames; ++f, ++frame)
                for (unsigned ch = 0; ch < c.channels; ++ch)
                    buf[f * c.channels + ch] = int16_t(std::lround(
                        kToneAmplitude * std::sin(2 * M_PI * kToneHz * double(frame) / c.rate)));
            const long n = tone->write(buf.data(), c.periodFrames);
            if (n < 0) tone->recover(int(n));
        }
    });

    // What arrives on the other substream, a block at a time.
    auto record = alsa.open(QString::fromLocal8Bit(argv[3]),
                            platform::PcmDevices::Direction::Capture, request(), &why);
    if (!record) {
        std::fprintf(stderr, "record: %s\n", qPrintable(why));
        stop = true;
        player.join();
        return 1;
    }
    std::mutex blocksMutex;
    std::vector<Block> blocks;
    // Sleeps 2 ms at a time and notes how much later than asked it woke.
    std::thread stopWatch([&] {
        using Clock = std::chrono::steady_clock;
        while (!stop) {
            const Clock::time_point before = Clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const long late = long(std::chrono::duration_cast<std::chrono::microseconds>(
                                       Clock::now() - before - std::chrono::milliseconds(2))
                                       .count());
            long seen = longestStopUs.load();
            while (late > seen && !longestStopUs.compare_exchange_weak(seen, late)) {
            }
        }
    });
    std::thread recorder([&] {
        const auto c = record->config();
        const unsigned long frames = c.rate / 100; // 10 ms
        std::vector<int16_t> buf(frames * c.channels);
        while (!stop) {
            const long n = record->read(buf.data(), frames);
            if (n < 0) {
                record->recover(int(n));
                continue;
            }
            double sum = 0;
            for (long i = 0; i < n * long(c.channels); ++i)
                sum += double(buf[i]) * buf[i];
            const std::lock_guard lock(blocksMutex);
            blocks.push_back({now(), n > 0 ? std::sqrt(sum / double(n * c.channels)) : 0.0});
        }
    });

    std::vector<std::pair<QString, double>> events;
    const auto event = [&](const char* what) {
        events.emplace_back(QString::fromLatin1(what), now());
    };
    const auto wait = [](double s) {
        std::this_thread::sleep_for(std::chrono::duration<double>(s));
    };

    int status = 0;
    QString description;
    int volumeBefore = -1, volumeAfter = -1;
    {
        auto opened =
            TV4l2Tuner::open(platform::machineV4l2Nodes(), platform::systemClock(), radioPath);
        if (!opened.tuner) {
            std::fprintf(stderr, "radio: %s\n", qPrintable(opened.why));
            status = 1;
        } else {
            const auto route = platform::findSoundRoute(platform::machineSysfs(), radioPath,
                                                        QProcessEnvironment::systemEnvironment());
            std::unique_ptr<platform::SoundLoop> loop;
            platform::ThreadedSoundLoop* threaded = nullptr;
            if (qEnvironmentVariableIsSet("WAVEDECK_KERNEL_SERVER")) {
                // As the program chooses: the user's sound server where it carries the input.
                QString none, note;
                loop = platform::chooseSoundLoop(route, platform::connectSoundServer(3000, &none),
                                                 alsa, platform::alsaCardIndex, &note);
                if (!none.isEmpty()) std::fprintf(stderr, "server: %s\n", qPrintable(none));
                if (!note.isEmpty()) std::fprintf(stderr, "server: %s\n", qPrintable(note));
            } else {
                auto own =
                    std::make_unique<platform::ThreadedSoundLoop>(alsa, route.input, route.output);
                threaded = own.get();
                loop = std::move(own);
            }
            platform::SoundLoop& sound = *loop; // owned by radio
            auto radio = std::make_unique<TSoundedTuner>(std::move(opened.tuner), std::move(loop));
            description = radio->Capabilities().description;
            event("start");
            for (int i = 0; i < driftSeconds; ++i) {
                if (i == 0) radio->SetMuted(false);
                longestStopUs = 0;
                wait(1.0);
                if (threaded) samples.push_back(threaded->stats());
                stalls.push_back(longestStopUs.exchange(0) / 1000.0);
            }
            if (driftSeconds > 0) radio->SetMuted(true);
            wait(0.5);
            // The unmutes' phases leave room for a server that takes its time to link its
            // loopback (up to 1.45 s in an emulated guest) and then a level to judge.
            event("unmute");
            radio->SetMuted(false);
            wait(3.0);
            event("down4");
            volumeBefore = deviceVolume(radioPath);
            for (int i = 0; i < 4; ++i)
                radio->VolumeDown();
            volumeAfter = deviceVolume(radioPath);
            wait(1.5);
            event("loop12");
            sound.setGain(TSoundedTuner::gainOf(12));
            wait(1.5);
            event("mute");
            radio->SetMuted(true);
            wait(1.0);
            event("unmute2");
            radio->SetMuted(false);
            wait(3.0);
            event("exit");
            radio.reset();
            event("exited");
            wait(1.0);
        }
    }
    stop = true;
    player.join();
    recorder.join();
    stopWatch.join();

    std::printf("{\"description\": \"%s\", \"amplitude\": %.1f, \"volume\": [%d, %d],\n "
                "\"events\": {",
                qPrintable(QString(description).replace(QLatin1Char('"'), QLatin1Char('\''))),
                kToneAmplitude, volumeBefore, volumeAfter);
    for (size_t i = 0; i < events.size(); ++i)
        std::printf("%s\"%s\": %.4f", i ? ", " : "", qPrintable(events[i].first), events[i].second);
    std::printf("},\n \"samples\": [");
    for (size_t i = 0; i < samples.size(); ++i)
        std::printf("%s[%ld, %ld, %.1f, %u, %u, %.1f]", i ? ", " : "", samples[i].fill,
                    samples[i].target, samples[i].ppm, samples[i].underruns, samples[i].overruns,
                    stalls[i]);
    std::printf("],\n \"blocks\": [");
    for (size_t i = 0; i < blocks.size(); ++i)
        std::printf("%s[%.4f, %.1f]", i ? ", " : "", blocks[i].at, blocks[i].rms);
    std::printf("]}\n");
    return status;
}
