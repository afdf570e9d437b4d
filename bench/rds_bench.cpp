// What reading RDS costs: the tuner's RDS thread reading and decoding a station's records for a
// while, the CPU time of the whole process and its threads' wake-ups counted, against the same
// tuner with no RDS to read (the idle row: no reader thread at all). On the simulated card that
// is the card without RDS; on a radio node, the same node opened as one that gives none, so that
// the node's own watch and calls are in both rows, and with --rounds the two rows alternate and
// each keeps its least (an emulated machine's first seconds of a row cost more, whichever row).
// Prints one JSON object.
//
//   wd_bench_rds [--seconds N] [--rounds R] [/dev/radioN]   without a node: the simulated card's
//   wd_bench_rds --calibrate    the time of a fixed amount of the decoder's work, which tells an
//                               emulated machine's speed against this one's
#include "NoRdsV4l2Nodes.h"
#include "platform/card/BusCardLink.h"
#include "platform/card/SimulatedBus.h"
#include "platform/card/SimulatedRds.h"
#include "platform/core/Clock.h"
#include "platform/v4l2/V4l2Nodes.h"
#include "rds/RdsDecoder.h"
#include "rds/RdsGroups.h"
#include "tuner/Tuner.h"
#include "tuner/V4l2Tuner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTimer>
#include <ctime>
#include <iostream>
#include <optional>

namespace
{

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Voluntary context switches of each thread of this process, by thread id: how often it woke.
QMap<QString, long> wakeups()
{
    QMap<QString, long> byThread;
    const QStringList tasks =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& t : tasks) {
        QFile f(QStringLiteral("/proc/self/task/%1/status").arg(t));
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                byThread.insert(t, line.mid(24).trimmed().toLong());
    }
    return byThread;
}

long total(const QMap<QString, long>& byThread)
{
    long sum = 0;
    for (long n : byThread)
        sum += n;
    return sum;
}

struct Measure {
    double cpuPercent = 0;
    double wakeupsPerSecond = 0;
    // Each thread's share, the GUI thread's first: which side wakes.
    QList<double> byThread;
    int textsShown = 0; // the name or text changing, each one a wake-up of the GUI thread
    QString name;
};

// Runs the event loop for seconds with tuner tuned to mhz; what it cost.
Measure measure(TTunerDevice& tuner, double mhz, double seconds)
{
    tuner.SetOn(true);
    tuner.TuneAndSense(mhz);
    // Let the name come, so that the measure is of a station being read, not of a start.
    QTimer::singleShot(3000, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    const double cpu0 = processCpuSeconds();
    int texts = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&tuner, &TTunerDevice::StationTextChanged, [&texts] { ++texts; });
    const QMap<QString, long> wake0 = wakeups();
    QElapsedTimer wall;
    wall.start();
    // Precise: a coarse timer may end a window of seconds 5 % early or late.
    QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, QCoreApplication::instance(),
                       &QCoreApplication::quit);
    QCoreApplication::exec();
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    Measure m;
    m.cpuPercent = 100.0 * (processCpuSeconds() - cpu0) / elapsed;
    const QMap<QString, long> wake1 = wakeups();
    m.wakeupsPerSecond = double(total(wake1) - total(wake0)) / elapsed;
    const QString self = QString::number(QCoreApplication::applicationPid());
    m.byThread.append(double(wake1.value(self) - wake0.value(self)) / elapsed);
    for (auto t = wake1.cbegin(); t != wake1.cend(); ++t)
        if (t.key() != self) m.byThread.append(double(t.value() - wake0.value(t.key())) / elapsed);
    QObject::disconnect(counting);
    m.textsShown = texts;
    m.name = tuner.StationName();
    return m;
}

// The least CPU time, over five tries, of decoding the same rounds of a station's groups: the
// work the reader does, fixed, so that two machines' times for it compare their speeds.
double calibrationSeconds()
{
    const QByteArray round = rds::stationRound(0x5123, QStringLiteral("CALIBRAT"),
                                               QStringLiteral("A text of the calibration's own"));
    double least = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const double t0 = processCpuSeconds();
        for (int i = 0; i < 2000; ++i) {
            rds::Decoder decoder;
            for (int r = 0; r < 3; ++r)
                decoder.add(round);
            if (decoder.shown().name.isEmpty()) return -1; // the work was not done
        }
        const double t = processCpuSeconds() - t0;
        if (attempt == 0 || t < least) least = t;
    }
    return least;
}

QJsonObject json(const Measure& m)
{
    QVariantList byThread;
    for (double w : m.byThread)
        byThread.append(w);
    return QJsonObject{{"cpu_percent_of_a_core", m.cpuPercent},
                       {"wakeups_per_second", m.wakeupsPerSecond},
                       {"wakeups_per_second_by_thread", QJsonArray::fromVariantList(byThread)},
                       {"texts_shown", m.textsShown},
                       {"name", m.name}};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args == QStringList{QStringLiteral("--calibrate")}) {
        const double t = calibrationSeconds();
        std::cout << QJsonDocument(QJsonObject{{"calibration_s", t}})
                         .toJson(QJsonDocument::Compact)
                         .toStdString()
                  << std::endl;
        return t > 0 ? 0 : 1;
    }
    double seconds = 20;
    int rounds = 1;
    for (bool more = true; more && args.size() >= 2;) {
        more = false;
        if (args.first() == QLatin1String("--seconds")) {
            seconds = args.at(1).toDouble();
            args = args.mid(2);
            more = true;
        } else if (args.first() == QLatin1String("--rounds")) {
            rounds = std::max(1, args.at(1).toInt());
            args = args.mid(2);
            more = true;
        }
    }
    const QString node = args.value(0);
    platform::Clock& clock = platform::systemClock();
    QJsonObject out{{"seconds", seconds}};

    if (node.isEmpty()) {
        {
            platform::SimulatedBus bus({95.8}, 0x30C, clock);
            platform::BusCardLink link(bus);
            TTuner tuner(link);
            out.insert("without_rds", json(measure(tuner, 95.8, seconds)));
        }
        platform::SimulatedBus bus({95.8}, 0x30C, clock);
        auto rds = std::make_shared<platform::SimulatedRds>(
            QList<platform::SimulatedStation>{{95.8, "ALPHA", "The simulated card's radio text"}});
        bus.card().setOnAirWatch([rds](std::optional<double> mhz) { rds->tunedTo(mhz); });
        platform::BusCardLink link(bus);
        TTuner tuner(link, rds);
        out.insert("source", QStringLiteral("simulated"));
        out.insert("with_rds", json(measure(tuner, 95.8, seconds)));
    } else {
        NoRdsV4l2Nodes withoutRds(platform::machineV4l2Nodes());
        std::optional<Measure> least[2];
        for (int round = 0; round < rounds; ++round) {
            for (int row = 0; row < 2; ++row) {
                TV4l2Tuner::TOpened opened = TV4l2Tuner::open(
                    row == 0 ? withoutRds : platform::machineV4l2Nodes(), clock, node);
                if (!opened.tuner) {
                    std::cerr << opened.why.toStdString() << std::endl;
                    return 1;
                }
                if (row == 1) out.insert("card", opened.tuner->cardName());
                const Measure m = measure(*opened.tuner, 95.0, seconds);
                if (!least[row] || m.cpuPercent < least[row]->cpuPercent) least[row] = m;
            }
        }
        out.insert("source", node);
        out.insert("rounds", rounds);
        out.insert("without_rds", json(*least[0]));
        out.insert("with_rds", json(*least[1]));
    }
    std::cout << QJsonDocument(out).toJson(QJsonDocument::Compact).toStdString() << std::endl;
    return 0;
}
