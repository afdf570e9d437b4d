// wd_bench_sound: what the radio's sound loop costs against alsaloop, on the same two loopback
// substreams in the same run (snd-aloop in the kernel rig). A tone with a 20 ms gap once a
// second is played into the input's substream; what arrives on the output's substream is
// recorded. Each loop runs in turn: the time from a gap leaving the tone's device to its
// arrival is the latency, the CPU time of the loop's thread (or of the alsaloop process) over
// the run its cost. One JSON line.
//
//   wd_bench_sound TONE-OUT LOOP-IN LOOP-OUT RECORD-IN SECONDS ALSALOOP
//
// With pw-loopback for ALSALOOP, the run is through the user's sound server instead: the
// program's choice (the server's loopback, the source found from LOOP-IN's card) against
// pw-loopback from the same source to the default sink; the CPU is the server's processes'.
#include "platform/audio/PcmDevices.h"
#include "platform/audio/ServerLoopWorker.h"
#include "platform/audio/ServerRoute.h"
#include "platform/audio/SoundLoop.h"
#include "platform/audio/SoundLoopChoice.h"
#include "platform/audio/SoundPump.h"
#include "platform/audio/SoundRoute.h"
#include "platform/audio/SoundServer.h"
#include "platform/audio/ThreadedSoundLoop.h"

#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

constexpr unsigned kRate = 48000;
constexpr unsigned kGapFrames = kRate / 50;

double now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// utime + stime of /proc/<pid>/task/<tid>/stat or /proc/<pid>/stat, in seconds.
double cpuOf(const std::string& statPath)
{
    std::ifstream f(statPath);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stod(field);
    return ticks / double(sysconf(_SC_CLK_TCK));
}

std::vector<int> tasks()
{
    std::vector<int> out;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
        out.push_back(std::atoi(e.path().filename().c_str()));
    return out;
}

platform::PcmDevices::Request request()
{
    platform::PcmDevices::Request r;
    r.rate = kRate;
    r.periodFrames = kRate / 50;
    r.periods = 10;
    return r;
}

struct Tone {
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::vector<double> gapsLeft; // when each gap's first frame leaves the device
};

struct Record {
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::vector<double> gapsArrived;
};

double median(std::vector<double> v)
{
    if (v.empty()) return -1.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 7) {
        std::fprintf(
            stderr, "usage: wd_bench_sound TONE-OUT LOOP-IN LOOP-OUT RECORD-IN SECONDS ALSALOOP\n");
        return 2;
    }
    const QString toneOut = QString::fromLocal8Bit(argv[1]);
    const QString loopIn = QString::fromLocal8Bit(argv[2]);
    const QString loopOut = QString::fromLocal8Bit(argv[3]);
    const QString recordIn = QString::fromLocal8Bit(argv[4]);
    const int seconds = std::atoi(argv[5]);
    const std::string alsaloop = argv[6];
    auto& alsa = platform::alsaPcmDevices();
    QString why;

    auto toneStream =
        alsa.open(toneOut, platform::PcmDevices::Direction::Playback, request(), &why);
    auto recordStream =
        alsa.open(recordIn, platform::PcmDevices::Direction::Capture, request(), &why);
    if (!toneStream || !recordStream) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    Tone tone;
    Record record;
    std::set<int> own{int(syscall(SYS_gettid))};
    std::mutex ownMutex;
    std::thread player([&] {
        {
            const std::lock_guard lock(ownMutex);
            own.insert(int(syscall(SYS_gettid)));
        }
        const auto c = toneStream->config();
        std::vector<int16_t> buf(c.periodFrames * c.channels);
        quint64 frame = 0;
        while (!tone.stop) {
            bool gap = false;
            for (unsigned long f = 0; f < c.periodFrames; ++f, ++frame) {
                const bool silent = frame % kRate < kGapFrames;
                gap = gap || (silent && frame % kRate == 0);
                for (unsigned ch = 0; ch < c.channels; ++ch)
                    buf[f * c.channels + ch] =
                        silent ? 0
                               : int16_t(std::lround(
                                     8000.0 * std::sin(2 * M_PI * 1000.0 * double(frame) / kRate)));
            }
            const long n = toneStream->write(buf.data(), c.periodFrames);
            if (n < 0) {
                toneStream->recover(int(n));
                continue;
            }
            if (gap) {
                // The gap starts this period; it leaves once what is queued before it has.
                const long queued = toneStream->queued();
                const double leaves = now() + double(std::max(0L, queued - long(n))) / kRate;
                const std::lock_guard lock(tone.mutex);
                tone.gapsLeft.push_back(leaves);
            }
        }
    });
    std::thread recorder([&] {
        {
            const std::lock_guard lock(ownMutex);
            own.insert(int(syscall(SYS_gettid)));
        }
        const auto c = recordStream->config();
        const unsigned long frames = kRate / 200; // 5 ms
        std::vector<int16_t> buf(frames * c.channels);
        bool loud = false;
        unsigned long quiet = 0;
        while (!record.stop) {
            const long n = recordStream->read(buf.data(), frames);
            if (n < 0) {
                recordStream->recover(int(n));
                continue;
            }
            const double at = now();
            for (long f = 0; f < n; ++f) {
                const bool silent = std::abs(int(buf[f * c.channels])) < 50 &&
                                    std::abs(int(buf[f * c.channels + (c.channels > 1)])) < 50;
                quiet = silent ? quiet + 1 : 0;
                // A run of 2 ms of silence after sound: a gap (the sine's own zero crossings
                // are single samples).
                if (loud && quiet == kRate / 500) {
                    const std::lock_guard lock(record.mutex);
                    record.gapsArrived.push_back(at - double(n - f + kRate / 500) / kRate);
                    loud = false;
                }
                if (!silent) loud = true;
            }
        }
    });

    // Latency: each arrival matched to the latest gap that left before it.
    const auto latencies = [&](double from, double to) {
        std::vector<double> left, arrived, out;
        {
            const std::lock_guard lock(tone.mutex);
            left = tone.gapsLeft;
        }
        {
            const std::lock_guard lock(record.mutex);
            arrived = record.gapsArrived;
        }
        for (double a : arrived) {
            if (a < from || a > to) continue;
            double best = -1;
            for (double l : left)
                if (l <= a) best = l;
            if (best > 0 && a - best < 0.9) out.push_back(a - best);
        }
        return out;
    };

    std::printf("{");
    // Ours: the loop thread is every task of this process that is not one of the three above.
    const bool server = alsaloop.ends_with("pw-loopback");
    // Through a server the work is the server's: its processes' CPU is counted with the loop's.
    const auto serverCpu = [&] {
        double sum = 0;
        if (!server) return sum;
        for (const auto& e : std::filesystem::directory_iterator("/proc")) {
            std::ifstream f(e.path() / "comm");
            std::string comm;
            if (f >> comm &&
                (comm == "pipewire" || comm == "pipewire-pulse" || comm == "pw-loopback"))
                sum += cpuOf((e.path() / "stat").string());
        }
        return sum;
    };
    QString serverSource;
    if (server) {
        // The program's own choice: the server's loopback, found from the ALSA card.
        QString none, note;
        auto loop = platform::chooseSoundLoop(platform::SoundRoute{loopIn, loopOut, {}},
                                              platform::connectSoundServer(3000, &none), alsa,
                                              platform::alsaCardIndex, &note);
        // pw-loopback is given the server's own name of the source the program found.
        if (auto named = platform::connectSoundServer(3000, nullptr)) {
            QString why;
            serverSource = platform::findServerRoute(loopIn, loopOut, named->sources(&why),
                                                     named->sinks(&why), platform::alsaCardIndex)
                               .source;
        }
        loop->setRunning(true);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const double t0 = now(), c0 = serverCpu();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const double t1 = now(), c1 = serverCpu();
        const auto l = latencies(t0, t1);
        std::printf("\"wavedeck\": {\"cpu_percent\": %.3f, \"latency_ms\": %.1f, \"gaps\": %zu, "
                    "\"way\": \"%s\", \"source\": \"%s\", \"note\": \"%s\"}",
                    100.0 * (c1 - c0) / (t1 - t0), 1000.0 * median(l), l.size(),
                    qPrintable(loop->way()), qPrintable(serverSource), qPrintable(none + note));
    } else {
        platform::ThreadedSoundLoop loop(alsa, loopIn, loopOut);
        loop.setRunning(true);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const auto cpu = [&] {
            double sum = 0;
            const std::lock_guard lock(ownMutex);
            for (int tid : tasks())
                if (!own.count(tid))
                    sum += cpuOf("/proc/self/task/" + std::to_string(tid) + "/stat");
            return sum;
        };
        const double t0 = now(), c0 = cpu();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const double t1 = now(), c1 = cpu();
        const auto stats = loop.stats();
        const auto l = latencies(t0, t1);
        std::printf("\"wavedeck\": {\"cpu_percent\": %.3f, \"latency_ms\": %.1f, \"gaps\": %zu, "
                    "\"underruns\": %u, \"overruns\": %u}",
                    100.0 * (c1 - c0) / (t1 - t0), 1000.0 * median(l), l.size(), stats.underruns,
                    stats.overruns);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // alsaloop on the same substreams, asked for the same latency as the loop's fill level:
    // as it chooses on snd-aloop (which lets it shift the loopback's own rate instead of
    // resampling), and resampling (libsamplerate), as it must on a USB stick.
    const std::string latency =
        std::to_string(platform::SoundPump::kPeriodMs * platform::SoundPump::kTargetPeriods * 1000);
    // Through a server, pw-loopback from the same source to the default sink, asked for the
    // latency the program asks of the server's loopback.
    const std::string serverLatency = std::to_string(platform::ServerLoopWorker::kLatencyMs);
    const std::string source = serverSource.toStdString();
    for (const char* sync :
         server ? std::vector<const char*>{"pw"} : std::vector<const char*>{"5", "4"}) {
        std::fflush(stdout); // not twice, from the child too
        const pid_t child = fork();
        if (child == 0) {
            freopen("/dev/null", "w", stdout);
            if (server)
                execl(alsaloop.c_str(), alsaloop.c_str(), "-C", source.c_str(), "-l",
                      serverLatency.c_str(), static_cast<char*>(nullptr));
            else
                execl(alsaloop.c_str(), alsaloop.c_str(), "-C", argv[2], "-P", argv[3], "-r",
                      "48000", "-c", "2", "-f", "S16_LE", "-t", latency.c_str(), "-S", sync,
                      static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const std::string stat = "/proc/" + std::to_string(child) + "/stat";
        const double t0 = now(), c0 = server ? serverCpu() : cpuOf(stat);
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const double t1 = now(), c1 = server ? serverCpu() : cpuOf(stat);
        const auto l = latencies(t0, t1);
        int status = 0;
        const bool running = waitpid(child, &status, WNOHANG) == 0;
        kill(child, SIGTERM);
        waitpid(child, &status, 0);
        std::printf(", \"%s%s\": {\"cpu_percent\": %.3f, \"latency_ms\": %.1f, \"gaps\": %zu, "
                    "\"ran\": %s}",
                    server ? "pw_loopback" : "alsaloop_sync", server ? "" : sync,
                    100.0 * (c1 - c0) / (t1 - t0), 1000.0 * median(l), l.size(),
                    running ? "true" : "false");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    std::printf(", \"seconds\": %d}\n", seconds);
    tone.stop = true;
    record.stop = true;
    player.join();
    recorder.join();
    return 0;
}
