// Writes values through the real settings store, for the tests that run several writers at once.
// Usage: settings_writer <configRoot> <namePrefix> <count>
// Prints "ok N" after each completed write.
#include "app/RegistryEnhanced.h"
#include "platform/JsonFileBacking.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4) return 2;
    platform::JsonFileBacking backing(QString::fromLocal8Bit(argv[1]));
    TRegistryEnhanced reg(backing, QStringLiteral("SOFTWARE\\ZYN\\WAVEDECK"));
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    for (int i = 0; i < count; ++i) {
        reg.WriteValue(prefix + QString::number(i % 8), TValue(qint32(i)));
        std::printf("ok %d\n", i);
        std::fflush(stdout);
    }
    return 0;
}
