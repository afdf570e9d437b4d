// Writes values through the real settings store, for the tests that run several writers at once.
// Usage: settings_writer <configRoot> <namePrefix> <count> [first]
// Writes the values first, first + 1, ... cycling through eight names <namePrefix>0..7.
// Prints "ok N" after each completed write.
#include "platform/core/Clock.h"
#include "platform/settings/JsonFileBacking.h"
#include "platform/settings/RegistryEnhanced.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) return 2;
    platform::JsonFileBacking backing(QString::fromLocal8Bit(argv[1]), platform::systemClock());
    TRegistryEnhanced reg(backing, QStringLiteral("SOFTWARE\\ZYN\\WAVEDECK"));
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    const int first = argc == 5 ? std::atoi(argv[4]) : 0;
    for (int i = first; i < first + count; ++i) {
        reg.WriteValue(prefix + QString::number(i % 8), TValue(qint32(i)));
        std::printf("ok %d\n", i);
        std::fflush(stdout);
    }
    return 0;
}
