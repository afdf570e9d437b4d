// The V4L2 tuner's own cost: TV4l2Tuner::TuneAndSense on a real radio node, on a clock whose
// sleep does not sleep, held against a bare loop of the same ioctls on the same node in the same
// run. What is left over is the tuner's work besides the driver's. Then the node's open as the
// program makes it, against a bare open and close. Prints one JSON object.
//   wd_bench_v4l2 [--quick] [--tunings N] [/dev/radioN]
// Exits 77 when the machine has no radio node, 1 when a run went wrong (the device not where it
// was tuned, the tuner's calls unknown to the bare loop).
#include "CountingV4l2Nodes.h"
#include "TallyClock.h"
#include "platform/v4l2/V4l2Nodes.h"
#include "tuner/V4l2Tuner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace
{

constexpr int kSkipped = 77;
constexpr int kRounds = 10;

// Stations and empty channels alike, so that both sides of the sense are timed.
double frequencyAt(int i)
{
    return 88.0 + 0.25 * (i % 80);
}

int bareIoctl(int fd, unsigned long request, void* arg)
{
    int r = 0;
    do {
        r = ::ioctl(fd, request, arg);
    } while (r < 0 && errno == EINTR);
    return r < 0 ? errno : 0;
}

void fail(const QString& why)
{
    std::cerr << "wd_bench_v4l2: " << why.toStdString() << std::endl;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool quick = args.removeAll(QStringLiteral("--quick")) > 0;
    int tunings = quick ? 20 : 500;
    const qsizetype at = args.indexOf(QStringLiteral("--tunings"));
    if (at >= 0 && at + 1 < args.size()) {
        tunings = std::max(kRounds, args.at(at + 1).toInt());
        args.remove(at, 2);
    }
    tunings -= tunings % kRounds;

    platform::V4l2Nodes& machine = platform::machineV4l2Nodes();
    const QString path = args.isEmpty() ? machine.radioNodes().value(0) : args.first();
    if (path.isEmpty()) {
        fail(QStringLiteral("no V4L2 radio node (/dev/radio*) on this machine"));
        return kSkipped;
    }

    CountingV4l2Nodes nodes(machine);
    TallyClock clock;
    auto opened = TV4l2Tuner::open(nodes, clock, path, [](std::function<void()>) {});
    if (!opened.tuner) {
        fail(QStringLiteral("cannot drive %1: %2").arg(path, opened.why));
        return 1;
    }
    TV4l2Tuner& tuner = *opened.tuner;

    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        fail(QStringLiteral("cannot open %1: %2")
                 .arg(path, QString::fromLocal8Bit(strerror(errno))));
        return 1;
    }
    v4l2_tuner info{};
    if (bareIoctl(fd, VIDIOC_G_TUNER, &info) != 0) {
        fail(QStringLiteral("%1 has no tuner to read").arg(path));
        return 1;
    }
    const double unitHz = (info.capability & V4L2_TUNER_CAP_1HZ)
                              ? 1.0
                              : ((info.capability & V4L2_TUNER_CAP_LOW) ? 62.5 : 62500.0);
    const auto unitsOf = [unitHz](double mhz) { return quint32(std::llround(mhz * 1e6 / unitHz)); };

    // One tuning before the timed ones takes what happens only once (the first unmute) out.
    tuner.TuneAndSense(frequencyAt(tunings - 1));
    nodes.counts().clear();
    const quint64 ticks0 = clock.askedMs();

    // The tuner's calls per tuning, learnt from its first timed round; the bare loop makes the
    // same ones in the order the tuner makes them.
    int gTunerPerTuning = 0;
    bool sameCalls = true;
    bool tunedBoth = true;
    qint64 tunerNs = 0, bareNs = 0;
    QJsonArray roundsOut;
    const int perRound = tunings / kRounds;
    QElapsedTimer timer;
    for (int round = 0; round < kRounds; ++round) {
        const auto before = nodes.counts();
        timer.start();
        for (int i = round * perRound; i < (round + 1) * perRound; ++i)
            tuner.TuneAndSense(frequencyAt(i));
        const qint64 t = timer.nsecsElapsed();
        tunerNs += t;

        CountingV4l2Device::Counts made;
        for (const auto& [request, n] : nodes.counts()) {
            const auto was = before.find(request);
            made[request] = n - (was == before.end() ? 0 : was->second);
        }
        if (round == 0) gTunerPerTuning = int(made[VIDIOC_G_TUNER] / perRound);
        const CountingV4l2Device::Counts expected{{VIDIOC_S_FREQUENCY, perRound},
                                                  {VIDIOC_G_FREQUENCY, perRound},
                                                  {VIDIOC_G_TUNER, perRound * gTunerPerTuning}};
        if (made != expected) {
            sameCalls = false;
            for (const auto& [request, n] : made)
                fail(QStringLiteral("round %1: the tuner made ioctl 0x%2 %3 times")
                         .arg(round)
                         .arg(request, 0, 16)
                         .arg(n));
        }
        tunedBoth = tunedBoth && std::abs(tuner.shownFrequency() -
                                          frequencyAt((round + 1) * perRound - 1)) < 1e-4;

        timer.start();
        for (int i = round * perRound; i < (round + 1) * perRound; ++i) {
            v4l2_frequency f{};
            f.tuner = 0;
            f.type = V4L2_TUNER_RADIO;
            f.frequency = unitsOf(frequencyAt(i));
            bareIoctl(fd, VIDIOC_S_FREQUENCY, &f);
            v4l2_frequency g{};
            g.tuner = 0;
            bareIoctl(fd, VIDIOC_G_FREQUENCY, &g);
            for (int k = 0; k < gTunerPerTuning; ++k) {
                v4l2_tuner tu{};
                tu.index = 0;
                bareIoctl(fd, VIDIOC_G_TUNER, &tu);
            }
        }
        const qint64 b = timer.nsecsElapsed();
        bareNs += b;
        v4l2_frequency last{};
        tunedBoth = tunedBoth && bareIoctl(fd, VIDIOC_G_FREQUENCY, &last) == 0 &&
                    last.frequency == unitsOf(frequencyAt((round + 1) * perRound - 1));
        roundsOut.append(QJsonArray{double(t) / 1e3 / perRound, double(b) / 1e3 / perRound});
    }
    ::close(fd);
    const double asked = double(clock.askedMs() - ticks0);

    // An open as the program makes it (on a thread of its own, waited for with the hang guard's
    // patience, the handle a guarded one) against a bare open(2) and close(2) of the same node.
    const int opens = quick ? 20 : 200;
    qint64 guardedOpenNs = 0, bareOpenNs = 0;
    bool everyOpen = true;
    for (int i = 0; i < opens; ++i) {
        timer.start();
        int err = 0;
        everyOpen = machine.open(path, &err) != nullptr && everyOpen;
        guardedOpenNs += timer.nsecsElapsed();
        timer.start();
        const int bare =
            ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        everyOpen = bare >= 0 && everyOpen;
        if (bare >= 0) ::close(bare);
        bareOpenNs += timer.nsecsElapsed();
    }
    if (!everyOpen) fail(QStringLiteral("%1 did not open every time").arg(path));

    const double tunerUs = double(tunerNs) / 1e3 / tunings;
    const double bareUs = double(bareNs) / 1e3 / tunings;
    QJsonObject out{{"measure", "v4l2_tuning"},
                    {"device", path},
                    {"card", tuner.cardName()},
                    {"tunings", tunings},
                    {"tuner_us_per_tuning", tunerUs},
                    {"bare_us_per_tuning", bareUs},
                    {"difference_us_per_tuning", tunerUs - bareUs},
                    {"settle_ms_asked_per_tuning", asked / tunings},
                    {"g_tuner_per_tuning", gTunerPerTuning},
                    {"rounds_us_tuner_bare", roundsOut},
                    {"same_calls", sameCalls},
                    {"device_tuned", tunedBoth},
                    {"opens", opens},
                    {"guarded_open_us", double(guardedOpenNs) / 1e3 / opens},
                    {"bare_open_us", double(bareOpenNs) / 1e3 / opens},
                    {"opened", everyOpen}};
    std::cout << QJsonDocument(out).toJson(QJsonDocument::Compact).toStdString() << std::endl;
    return sameCalls && tunedBoth && everyOpen ? 0 : 1;
}
