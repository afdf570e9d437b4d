// The settings file under hostile contents and permissions: numbers of any size, files far too
// large, files and folders that must not be written.
#include "platform/settings/JsonFileBacking.h"
#include "platform/settings/RegistryEnhanced.h"

#include "HeldLock.h"
#include "StderrCapture.h"
#include "TestFiles.h"
#include "fakes/FakeClock.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <fcntl.h>
#include <iostream>
#include <memory>
#include <optional>
#include <sys/file.h>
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

// A fake clock that lets a held lock go once its sleeps have taken it to a given tick.
class ReleasingClock final : public platform::FakeClock
{
public:
    void releaseAfter(quint64 ms, std::unique_ptr<HeldLock> lock)
    {
        m_at = tickCount() + ms;
        m_lock = std::move(lock);
    }
    void dropRelease() { m_lock.reset(); }
    void sleep(int ms) override
    {
        FakeClock::sleep(ms);
        if (m_lock && tickCount() >= m_at) m_lock.reset();
    }

private:
    quint64 m_at = 0;
    std::unique_ptr<HeldLock> m_lock;
};

// Every entry below root with its kind, link text, mode and contents, to tell that nothing
// changed.
QStringList tree(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {
        };
        ::lstat(QFile::encodeName(path).constData(), &st);
        QString line = path.mid(root.size()) + QStringLiteral(" %1").arg(st.st_mode, 0, 8);
        if (S_ISLNK(st.st_mode)) line += QStringLiteral(" -> ") + QFile::symLinkTarget(path);
        if (S_ISREG(st.st_mode)) line += QStringLiteral(" ") + QString::fromUtf8(readFile(path));
        out << line;
    }
    out.sort();
    return out;
}

} // namespace

class TestStoreFaults : public QObject
{
    Q_OBJECT
private slots:
    // Nothing of the last test is left.
    void init() { emptyFolder(m_dir.path()); }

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
        platform::JsonFileBacking backing(m_dir.path(), m_clock);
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
        platform::JsonFileBacking backing(m_dir.path(), m_clock);
        TRegistryEnhanced reg(backing, kKey);
        reg.WriteValue("Preset1", TValue(text));
        reg.WriteValue("X", TValue(5));
        platform::JsonFileBacking fresh(m_dir.path(), m_clock);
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

        platform::JsonFileBacking backing(m_dir.path(), m_clock);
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

    // Writes that cannot be done through a link or past the lock are lost like any other: one
    // line on standard error and one word to the observer, for the first of them only, and
    // nothing on disk changes, not the link, its target nor either folder.
    void lostWritesSayWhyOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why"); // %1 the settings file, %2 the temporary folder
        QTest::newRow("dangling absolute link")
            << "dangling absolute"
            << "%1 is a link to %2/dotfiles/wavedeck.json, which does not exist";
        QTest::newRow("dangling relative link")
            << "dangling relative"
            << "%1 is a link to %2/ZYN/../dotfiles/wavedeck.json, which does not exist";
        QTest::newRow("link into a folder that does not exist")
            << "no folder"
            << "%1 is a link to %2/gone/wavedeck.json, which does not exist";
        QTest::newRow("loop of links") << "loop"
                                       << "%1 is a link in a loop of links";
        QTest::newRow("link to a read-only file") << "read-only target"
                                                  << "%2/dotfiles/wavedeck.json is read-only";
        QTest::newRow("link into a read-only folder") << "read-only target folder"
                                                      << "%2/dotfiles is read-only";
        QTest::newRow("read-only file") << "read-only file"
                                        << "%1 is read-only";
        QTest::newRow("lock held by another process") << "lock held"
                                                      << "%1.lock is held by another process";
    }
    void lostWritesSayWhyOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        const QString root = m_dir.path();
        const QString dotfiles = root + QStringLiteral("/dotfiles");
        const QString target = dotfiles + QStringLiteral("/wavedeck.json");
        const QByteArray before = "{\"X\": 20}";
        QVERIFY(QDir().mkpath(root + QStringLiteral("/ZYN")));
        QVERIFY(QDir().mkpath(dotfiles));
        const auto link = [](const QString& text, const QString& at) {
            return ::symlink(QFile::encodeName(text).constData(), QFile::encodeName(at)) == 0;
        };
        std::optional<HeldLock> held;
        if (kind == QLatin1String("dangling absolute")) QVERIFY(link(target, filePath()));
        if (kind == QLatin1String("dangling relative"))
            QVERIFY(link(QStringLiteral("../dotfiles/wavedeck.json"), filePath()));
        if (kind == QLatin1String("no folder"))
            QVERIFY(link(root + QStringLiteral("/gone/wavedeck.json"), filePath()));
        if (kind == QLatin1String("loop")) {
            QVERIFY(link(target, filePath()));
            QVERIFY(link(filePath(), target));
        }
        if (kind.startsWith(QLatin1String("read-only target"))) {
            writeFile(target, before);
            QVERIFY(link(target, filePath()));
            QVERIFY(::chmod(QFile::encodeName(kind.endsWith(QLatin1String("folder")) ? dotfiles
                                                                                     : target),
                            kind.endsWith(QLatin1String("folder")) ? 0555 : 0444) == 0);
        }
        if (kind == QLatin1String("read-only file")) {
            writeFile(filePath(), before);
            QVERIFY(::chmod(QFile::encodeName(filePath()), 0444) == 0);
        }
        if (kind == QLatin1String("lock held")) {
            writeFile(filePath(), before);
            held.emplace(filePath() + QStringLiteral(".lock"));
            QVERIFY(held->held());
        }
        const QStringList treeBefore = tree(root);

        platform::JsonFileBacking backing(root, m_clock);
        TRegistryEnhanced reg(backing, kKey);
        QStringList told;
        reg.setWriteFailureObserver([&told](const QString& w) { told << w; });
        StderrCapture err;
        for (const char* name : {"X", "Y", "LastFreq", "Addr", "Color"})
            reg.WriteValue(name, TValue("1"));
        const QString said = err.text();
        const QStringList treeAfter = tree(root);
        ::chmod(QFile::encodeName(dotfiles), 0755);
        ::chmod(QFile::encodeName(target), 0644);
        ::chmod(QFile::encodeName(filePath()), 0644);

        const QString expected = QString(why)
                                     .replace(QLatin1String("%1"), filePath())
                                     .replace(QLatin1String("%2"), root);
        QCOMPARE(said, QStringLiteral("WAVEDECK: settings cannot be saved: ") + expected + '\n');
        QCOMPARE(told, QStringList{expected});
        QCOMPARE(treeAfter, treeBefore);
    }

    // Another process's lock is waited for a second at most, in small steps of the clock, never
    // blocking: a lock let go meanwhile lets the write land; one still held loses it, and the
    // writes after that try once without waiting until the lock is had again.
    // A holder slower than the wait but still writing (another copy's fsync on a busy disk) is
    // not taken for a stuck one: once the file has changed under it, the next write waits for
    // the lock again and lands. Taken for stuck, every later write that met the other copy's lock
    // was lost at once; two writers lost hundreds of values under load.
    void slowHolderThatWritesIsWaitedForAgain_data()
    {
        QTest::addColumn<bool>("holderWrote");
        QTest::newRow("the holder wrote meanwhile") << true;
        QTest::newRow("the holder wrote nothing") << false;
    }
    void slowHolderThatWritesIsWaitedForAgain()
    {
        QFETCH(bool, holderWrote);
        constexpr quint64 wait = platform::JsonFileBacking::kLockWaitMs;
        writeFile(filePath(), "{\"X\": 20}");
        auto held = std::make_unique<HeldLock>(filePath() + QStringLiteral(".lock"));
        QVERIFY(held->held());
        ReleasingClock clock;
        platform::JsonFileBacking backing(m_dir.path(), clock);
        TRegistryEnhanced reg(backing, kKey);
        StderrCapture err;
        reg.WriteValue("Y", TValue(30));
        QCOMPARE(reg.ReadValue("Y", TValue(10)), TValue(10));

        // The other copy writes its value under its lock, then holds the lock for its next
        // write a while longer, and lets go 200 ms into this copy's next wait.
        if (holderWrote) writeFile(filePath(), "{\"X\": 21, \"Z\": 1}");
        clock.releaseAfter(200, std::move(held));
        const quint64 start = clock.tickCount();
        reg.WriteValue("Y", TValue(31));
        const quint64 waited = clock.tickCount() - start;
        if (holderWrote) {
            QCOMPARE(waited, quint64(200));
            QCOMPARE(reg.ReadValue("Y", TValue(10)), TValue(31));
            QCOMPARE(reg.ReadValue("X", TValue(10)), TValue(21));
        } else {
            QCOMPARE(waited, quint64(0));
            QCOMPARE(reg.ReadValue("Y", TValue(10)), TValue(10));
        }
        QVERIFY(waited < wait);
        QCOMPARE(err.text().count(QLatin1Char('\n')), 1);
    }

    void lockIsWaitedForASecondAtMost_data()
    {
        QTest::addColumn<int>("heldForMs"); // -1: throughout
        QTest::addColumn<bool>("lands");
        QTest::newRow("let go at once") << 0 << true;
        QTest::newRow("let go after 300 ms") << 300 << true;
        QTest::newRow("let go just in time")
            << int(platform::JsonFileBacking::kLockWaitMs) - platform::JsonFileBacking::kLockRetryMs
            << true;
        QTest::newRow("held a moment too long")
            << int(platform::JsonFileBacking::kLockWaitMs) + platform::JsonFileBacking::kLockRetryMs
            << false;
        QTest::newRow("held throughout") << -1 << false;
    }
    void lockIsWaitedForASecondAtMost()
    {
        QFETCH(int, heldForMs);
        QFETCH(bool, lands);
        constexpr quint64 wait = platform::JsonFileBacking::kLockWaitMs;
        constexpr quint64 step = platform::JsonFileBacking::kLockRetryMs;
        writeFile(filePath(), "{\"X\": 20}");
        // The other process: a second open file description of the lock, let go by the clock.
        auto held = std::make_unique<HeldLock>(filePath() + QStringLiteral(".lock"));
        QVERIFY(held->held());
        ReleasingClock clock;
        if (heldForMs == 0) held.reset();
        if (heldForMs > 0) clock.releaseAfter(quint64(heldForMs), std::move(held));

        platform::JsonFileBacking backing(m_dir.path(), clock);
        TRegistryEnhanced reg(backing, kKey);
        const quint64 start = clock.tickCount();
        StderrCapture err;
        reg.WriteValue("Y", TValue(30));
        const quint64 waited = clock.tickCount() - start;
        QCOMPARE(reg.ReadValue("Y", TValue(10)), lands ? TValue(30) : TValue(10));
        QCOMPARE(reg.ReadValue("X", TValue(10)), TValue(20));
        if (lands) {
            QVERIFY2(waited >= quint64(heldForMs) && waited < quint64(heldForMs) + step,
                     qPrintable(QString::number(waited)));
            QCOMPARE(err.text(), QString());
            return;
        }
        QVERIFY2(waited >= wait && waited < wait + step, qPrintable(QString::number(waited)));
        // A stuck lock costs one wait, not one per write.
        reg.WriteValue("LastFreq", TValue("1"));
        reg.WriteValue("Addr", TValue("1"));
        QCOMPARE(clock.tickCount() - start, waited);
        QCOMPARE(err.text().count(QLatin1Char('\n')), 1);
        // Had again, it is waited for again the next time it is held.
        held.reset();
        clock.dropRelease();
        reg.WriteValue("Y", TValue(31));
        QCOMPARE(reg.ReadValue("Y", TValue(10)), TValue(31));
        HeldLock again(filePath() + QStringLiteral(".lock"));
        const quint64 second = clock.tickCount();
        reg.WriteValue("Y", TValue(32));
        QCOMPARE(clock.tickCount() - second, waited);
        QCOMPARE(reg.ReadValue("Y", TValue(10)), TValue(31));
    }

    // The observer a registry sets goes with it: a window's registry must not be called back
    // after the window is gone.
    void observerGoesWithItsRegistry()
    {
        writeFile(filePath(), "{}");
        QVERIFY(::chmod(QFile::encodeName(filePath()), 0444) == 0);
        platform::JsonFileBacking backing(m_dir.path(), m_clock);
        int told = 0;
        {
            TRegistryEnhanced gone(backing, kKey);
            gone.setWriteFailureObserver([&told](const QString&) { ++told; });
        }
        TRegistryEnhanced reg(backing, kKey);
        StderrCapture err;
        reg.WriteValue("X", TValue(1));
        QCOMPARE(err.text().count(QLatin1Char('\n')), 1);
        QCOMPARE(told, 0);
        ::chmod(QFile::encodeName(filePath()), 0644);
    }

private:
    QString filePath() const { return m_dir.path() + QStringLiteral("/ZYN/WAVEDECK.json"); }
    QTemporaryDir m_dir;
    platform::FakeClock m_clock;
};

QTEST_GUILESS_MAIN(TestStoreFaults)
#include "tst_store_faults.moc"
