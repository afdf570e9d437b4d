// What reading RDS costs: the tuner's RDS thread reading and decoding a station's records for a
// while, the CPU time of the whole process and its threads' wake-ups counted, against the same
// tuner on a card that sends no RDS (the idle row: no thread at all). Prints one JSON object.
//
//   wd_bench_rds [--seconds N] [/dev/radioN]   without a node: the simulated card's RDS
#include "platform/card/BusCardLink.h"
#include "platform/card/SimulatedBus.h"
#include "platform/card/SimulatedRds.h"
#include "platform/core/Clock.h"
#include "platform/v4l2/V4l2Nodes.h"
#include "tuner/Tuner.h"
#include "tuner/V4l2Tuner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <ctime>
#include <iostream>

namespace
{

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Voluntary context switches of every thread of this process: how often it woke.
long wakeups()
{
    long total = 0;
    const QStringList tasks =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& t : tasks) {
        QFile f(QStringLiteral("/proc/self/task/%1/status").arg(t));
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                total += line.mid(24).trimmed().toLong();
    }
    return total;
}

struct Measure {
    double cpuPercent = 0;
    double wakeupsPerSecond = 0;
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
    const long wake0 = wakeups();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(int(seconds * 1000), QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    Measure m;
    m.cpuPercent = 100.0 * (processCpuSeconds() - cpu0) / elapsed;
    m.wakeupsPerSecond = double(wakeups() - wake0) / elapsed;
    m.name = tuner.StationName();
    return m;
}

QJsonObject json(const Measure& m)
{
    return QJsonObject{{"cpu_percent_of_a_core", m.cpuPercent},
                       {"wakeups_per_second", m.wakeupsPerSecond},
                       {"name", m.name}};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    double seconds = 20;
    if (args.size() >= 2 && args.first() == QLatin1String("--seconds")) {
        seconds = args.at(1).toDouble();
        args = args.mid(2);
    }
    const QString node = args.value(0);
    platform::Clock& clock = platform::systemClock();
    QJsonObject out{{"seconds", seconds}};

    // The idle row: the card without RDS, no reader thread.
    {
        platform::SimulatedBus bus({95.8}, 0x30C, clock);
        platform::BusCardLink link(bus);
        TTuner tuner(link);
        out.insert("without_rds", json(measure(tuner, 95.8, seconds)));
    }
    if (node.isEmpty()) {
        platform::SimulatedBus bus({95.8}, 0x30C, clock);
        auto rds = std::make_shared<platform::SimulatedRds>(
            QList<platform::SimulatedStation>{{95.8, "ALPHA", "The simulated card's radio text"}});
        bus.card().setOnAirWatch([rds](std::optional<double> mhz) { rds->tunedTo(mhz); });
        platform::BusCardLink link(bus);
        TTuner tuner(link, rds);
        out.insert("source", QStringLiteral("simulated"));
        out.insert("with_rds", json(measure(tuner, 95.8, seconds)));
    } else {
        TV4l2Tuner::TOpened opened = TV4l2Tuner::open(platform::machineV4l2Nodes(), clock, node);
        if (!opened.tuner) {
            std::cerr << opened.why.toStdString() << std::endl;
            return 1;
        }
        out.insert("source", node);
        out.insert("card", opened.tuner->cardName());
        out.insert("with_rds", json(measure(*opened.tuner, 95.0, seconds)));
    }
    std::cout << QJsonDocument(out).toJson(QJsonDocument::Compact).toStdString() << std::endl;
    return 0;
}
