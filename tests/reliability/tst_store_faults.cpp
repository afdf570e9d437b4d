// The settings file under hostile contents and permissions: numbers of any size, files far too
// large, files and folders that must not be written.
#include "platform/settings/JsonFileBacking.h"
#include "platform/settings/RegistryEnhanced.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(TValue)

namespace
{

const QString kKey = QStringLiteral("\\SOFTWARE\\ZYN\\WAVEDECK");

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Everything written to standard error while it lives, read back by text().
class StderrCapture
{
public:
    StderrCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    ~StderrCapture() { restore(); }
    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    void restore()
    {
        if (m_saved < 0) return;
        std::cerr.flush();
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace

class TestStoreFaults : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QDir(m_dir.path() + QStringLiteral("/ZYN")).removeRecursively();
        QFile::remove(m_dir.path() + QStringLiteral("/ZYN"));
    }

    // JSON numbers of any size: only exact 32-bit integers are values, the rest read as missing.
    // Converting a double beyond 64 bits to an integer is undefined; the sanitizer build shows it.
    void numbersOfAnySize_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<TValue>("read");
        QTest::newRow("largest 32-bit") << QByteArray("2147483647") << TValue(2147483647);
        QTest::newRow("smallest 32-bit")
            << QByteArray("-2147483648") << TValue(qint32(-2147483648LL));
        QTest::newRow("2^31") << QByteArray("2147483648") << TValue(-7);
        QTest::newRow("-2^31-1") << QByteArray("-2147483649") << TValue(-7);
        QTest::newRow("2^63") << QByteArray("9223372036854775808") << TValue(-7);
        QTest::newRow("1e19") << QByteArray("1e19") << TValue(-7);
        QTest::newRow("-1e300") << QByteArray("-1e300") << TValue(-7);
        QTest::newRow("fraction") << QByteArray("1.5") << TValue(-7);
        QTest::newRow("whole as float") << QByteArray("20.0") << TValue(20);
    }
    void numbersOfAnySize()
    {
        QFETCH(QByteArray, number);
        QFETCH(TValue, read);
        const auto values = platform::JsonFileBacking::parse("{\"X\": " + number + "}");
        QVERIFY(values);
        QCOMPARE(values->value(QStringLiteral("X"), TValue(-7)), read);
    }

    // A file far larger than the program ever writes is neither parsed at every start nor
    // merged into at every write: it reads as an empty key and is set aside whole.
    void oversizedFileReadsEmptyAndIsSetAside()
    {
        const QByteArray big = "{\"X\": 20, \"Junk\": \"" + QByteArray(5 << 20, 'a') + "\"}";
        writeFile(filePath(), big);
        platform::JsonFileBacking backing(m_dir.path());
        TRegistryEnhanced reg(backing, kKey);
        QCOMPARE(reg.ReadValue("X", TValue(10)), TValue(10));
        {
            StderrCapture err;
            reg.WriteValue("Y", TValue(30));
            QVERIFY(err.text().contains(QStringLiteral("is kept as")));
        }
        QCOMPARE(readFile(filePath() + ".corrupt"), big);
        QCOMPARE(reg.ReadValue("Y", TValue(10)), TValue(30));
        QVERIFY(QFileInfo(filePath()).size() < 100);
    }

    // A long hand-edited text in an ordinary file is kept whole, read and written alike.
    void megabyteTextIsKeptWhole()
    {
        const QString text(1 << 20, QLatin1Char('7'));
        platform::JsonFileBacking backing(m_dir.path());
        TRegistryEnhanced reg(backing, kKey);
        reg.WriteValue("Preset1", TValue(text));
        reg.WriteValue("X", TValue(5));
        platform::JsonFileBacking fresh(m_dir.path());
        TRegistryEnhanced again(fresh, kKey);
        QCOMPARE(again.ReadValue("Preset1", TValue()), TValue(text));
        QCOMPARE(again.ReadValue("X", TValue()), TValue(5));
        QVERIFY(!QFile::exists(filePath() + ".corrupt"));
    }

    // A file or folder that cannot be written loses every write, says so once on standard
    // error, and stays exactly as it was, also for root, who could write it anyway.
    void unwritableStoreLosesWritesWithOneLine_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("read-only file") << "file";
        QTest::newRow("read-only folder") << "folder";
        QTest::newRow("a directory in the file's place") << "directory";
    }
    void unwritableStoreLosesWritesWithOneLine()
    {
        QFETCH(QString, kind);
        const QByteArray before = "{\"X\": 20, \"LastFreq\": \" 95.800\"}";
        const QString folder = m_dir.path() + QStringLiteral("/ZYN");
        if (kind == QLatin1String("directory")) {
            QVERIFY(QDir().mkpath(filePath()));
        } else {
            writeFile(filePath(), before);
            QVERIFY(::chmod(QFile::encodeName(kind == QLatin1String("file") ? filePath() : folder),
                            kind == QLatin1String("file") ? 0444 : 0555) == 0);
        }
        const QStringList entriesBefore = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden);

        platform::JsonFileBacking backing(m_dir.path());
        TRegistryEnhanced reg(backing, kKey);
        StderrCapture err;
        for (const char* name : {"X", "Y", "LastFreq", "Addr", "Color"})
            reg.WriteValue(name, TValue("1"));
        const QString said = err.text();
        ::chmod(QFile::encodeName(folder), 0755);

        QCOMPARE(said.count(QLatin1Char('\n')), 1);
        QVERIFY2(said.startsWith(QStringLiteral("WAVEDECK: settings cannot be saved: ")),
                 qPrintable(said));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden), entriesBefore);
        if (kind == QLatin1String("directory")) {
            QVERIFY(QFileInfo(filePath()).isDir());
            QCOMPARE(reg.ReadValue("X", TValue(10)), TValue(10));
        } else {
            QCOMPARE(readFile(filePath()), before);
            // What it holds still reads.
            QCOMPARE(reg.ReadValue("X", TValue(10)), TValue(20));
        }
        ::chmod(QFile::encodeName(filePath()), 0644);
    }

private:
    QString filePath() const { return m_dir.path() + QStringLiteral("/ZYN/WAVEDECK.json"); }
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestStoreFaults)
#include "tst_store_faults.moc"
