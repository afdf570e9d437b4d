/*
 * Checks how the MemTotal figure is picked out of text laid out like /proc/meminfo, and that the
 * same figure comes back when the text is read from a file. The table-driven test hands bytes
 * straight to the static parser, while the other two go through an object, one with a path of the
 * test's own and one with the default. Zero means "not known" throughout, for unusable text as for
 * a missing file.
 */
#include "platform/desktop/MemoryInfoProc.h"

#include <QTemporaryDir>
#include <QTest>

using platform::MemoryInfoProc;

class TestMemoryInfo : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void readsFile();
    void readsThisMachine();
};

namespace
{

const QByteArray kMeminfo = "MemTotal:       16318480 kB\n"
                            "MemFree:         1027552 kB\n"
                            "MemAvailable:    9442940 kB\n"
                            "Buffers:          623404 kB\n"
                            "HugePages_Total:       0\n"
                            "Hugepagesize:       2048 kB\n";

} // namespace

void TestMemoryInfo::parse_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<quint64>("kb");
    QTest::newRow("kernel's file") << kMeminfo << quint64(16318480);
    QTest::newRow("not the first line")
        << QByteArray("MemFree: 12 kB\nMemTotal: 2048 kB\n") << quint64(2048);
    QTest::newRow("no final newline") << QByteArray("MemTotal: 4096 kB") << quint64(4096);
    QTest::newRow("carriage returns") << QByteArray("MemTotal:\t8192 kB\r\n") << quint64(8192);
    // More than 32 bits hold: cut to 32 bits, 5000000000 would come out as 705032704.
    QTest::newRow("beyond 4 TB") << QByteArray("MemTotal: 5000000000 kB\n")
                                 << quint64(5000000000ULL);
    // The key has to match up to its colon; a mere prefix match would return 99 here.
    QTest::newRow("no MemTotal") << QByteArray("MemFree: 12 kB\nMemTotalX: 99 kB\n") << quint64(0);
    QTest::newRow("empty") << QByteArray() << quint64(0);
    QTest::newRow("no unit") << QByteArray("MemTotal: 2048\n") << quint64(0);
    QTest::newRow("other unit") << QByteArray("MemTotal: 2 MB\n") << quint64(0);
    QTest::newRow("not a number") << QByteArray("MemTotal: lots kB\n") << quint64(0);
    QTest::newRow("negative") << QByteArray("MemTotal: -2048 kB\n") << quint64(0);
    // Too large for 64 bits as well, and expected as 0, not as a wrapped or clamped number.
    QTest::newRow("overflows") << QByteArray("MemTotal: 99999999999999999999999 kB\n")
                               << quint64(0);
}

void TestMemoryInfo::parse()
{
    QFETCH(QByteArray, text);
    QFETCH(quint64, kb);
    QCOMPARE(MemoryInfoProc::parseMemTotalKB(text), kb);
}

void TestMemoryInfo::readsFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("meminfo"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kMeminfo);
    // Closing flushes the buffered text, which the next line reads back through the path.
    file.close();
    QCOMPARE(MemoryInfoProc(path).totalPhysicalMemoryKB(), quint64(16318480));
    QCOMPARE(MemoryInfoProc(dir.filePath(QStringLiteral("missing"))).totalPhysicalMemoryKB(),
             quint64(0));
}

void TestMemoryInfo::readsThisMachine()
{
    // The kernel's file reports a size of 0; it must be read to its end all the same.
    if (!QFile::exists(QStringLiteral("/proc/meminfo"))) QSKIP("no /proc/meminfo on this system");
    // The amount differs from machine to machine, so only its being above zero can be checked.
    QVERIFY(MemoryInfoProc().totalPhysicalMemoryKB() > 0);
}

QTEST_GUILESS_MAIN(TestMemoryInfo)
#include "tst_memoryinfo.moc"
