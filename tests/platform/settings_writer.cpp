// Writes values through the real settings store, for the tests that run several writers at once
// and the tests that kill a writer.
// Usage: settings_writer <configRoot> <namePrefix> <count> [first]
//   Writes the values first, first + 1, ... cycling through eight names <namePrefix>0..7.
//   Prints "ok N" after each completed write.
// Usage: settings_writer <configRoot> --preset-sets <count> [first]
//   Writes whole sets of the sixteen presets and their names in one write each, as a band fill
//   or an import stores them: set N puts "N.000"-like texts and the name "SET N" on every button.
//   Prints "ok N" after each completed set.
#include "platform/core/Clock.h"
#include "platform/settings/JsonFileBacking.h"
#include "platform/settings/RegistryEnhanced.h"

#include <QMap>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) return 2;
    platform::JsonFileBacking backing(QString::fromLocal8Bit(argv[1]), platform::systemClock());
    TRegistryEnhanced reg(backing, QStringLiteral("SOFTWARE\\ZYN\\WAVEDECK"));
    const bool sets = std::strcmp(argv[2], "--preset-sets") == 0;
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    const int first = argc == 5 ? std::atoi(argv[4]) : 0;
    for (int i = first; i < first + count; ++i) {
        if (sets) {
            QMap<QString, TValue> values;
            for (int n = 1; n <= 16; ++n) {
                values.insert(QStringLiteral("Preset%1").arg(n),
                              TValue(QStringLiteral("%1.%2").arg(88 + n).arg(i % 1000, 3, 10,
                                                                             QLatin1Char('0'))));
                values.insert(QStringLiteral("PresetName%1").arg(n),
                              TValue(QStringLiteral("SET %1").arg(i)));
            }
            reg.WriteValues(values);
        } else {
            reg.WriteValue(prefix + QString::number(i % 8), TValue(qint32(i)));
        }
        std::printf("ok %d\n", i);
        std::fflush(stdout);
    }
    return 0;
}
