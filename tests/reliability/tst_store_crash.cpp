// The settings store under SIGKILL: a writer process is killed at random moments, over and
// over; after every kill the file must parse and hold every completed write, and a set of values
// written as one (the sixteen presets and their names of a band fill or an import) is there
// whole, the old set or the new one, never a mixture.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

#ifndef WRITER_PATH
#error WRITER_PATH must name the settings writer
#endif

class TestStoreCrash : public QObject
{
    Q_OBJECT
private slots:
    void killedWritersNeverCorruptOrLoseCompletedWrites()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/ZYN/WAVEDECK.json");
        // The last value each name must hold at least (a completed write, or a later one).
        QMap<QString, int> floor;
        int next = 0;
        QRandomGenerator rng(20261222);
        int kills = 0;
        for (int round = 0; round < 1000; ++round) {
            QProcess writer;
            writer.start(QStringLiteral(WRITER_PATH),
                         {dir.path(), QStringLiteral("N"), QStringLiteral("1000000"),
                          QString::number(next)});
            QVERIFY(writer.waitForStarted(5000));
            // Mostly let it get into its writes, whatever its start-up costs (several times
            // more in a sanitizer build), and kill it somewhere in them; now and then kill it
            // before or during its start-up.
            const int waitMs = int(rng.bounded(12));
            if (waitMs > 0) {
                if (rng.bounded(4) != 0) writer.waitForReadyRead(5000);
                writer.waitForReadyRead(waitMs);
            }
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished(5000));
            ++kills;
            const QList<QByteArray> lines = writer.readAllStandardOutput().split('\n');
            for (const QByteArray& line : lines) {
                if (!line.startsWith("ok ")) continue;
                const int v = line.mid(3).toInt();
                floor[QStringLiteral("N%1").arg(v % 8)] = v;
                next = qMax(next, v + 1);
            }
            if (!QFile::exists(file)) {
                QVERIFY2(floor.isEmpty(), "a completed write is missing: no file");
                continue;
            }
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QJsonParseError err{};
            const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
            QVERIFY2(err.error == QJsonParseError::NoError && doc.isObject(),
                     qPrintable(QStringLiteral("round %1: %2").arg(round).arg(err.errorString())));
            const QJsonObject obj = doc.object();
            for (auto it = floor.cbegin(); it != floor.cend(); ++it)
                QVERIFY2(obj.value(it.key()).toInt(-1) >= it.value(),
                         qPrintable(QStringLiteral("round %1: %2 lost %3")
                                        .arg(round)
                                        .arg(it.key())
                                        .arg(it.value())));
            // Only the file, its lock and at most the one reusable temporary file.
            const QStringList entries =
                QDir(dir.path() + QStringLiteral("/ZYN")).entryList(QDir::Files | QDir::Hidden);
            for (const QString& e : entries)
                QVERIFY2(e == QLatin1String("WAVEDECK.json") ||
                             e == QLatin1String("WAVEDECK.json.lock") ||
                             e == QLatin1String("WAVEDECK.json.tmp"),
                         qPrintable(e));
        }
        QCOMPARE(kills, 1000);
        QVERIFY2(next > 100, "the writer hardly ever completed a write");
    }

    void killedPresetSetsAreWholeOldOrWholeNew()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/ZYN/WAVEDECK.json");
        int completed = -1; // the last set the writer said it stored
        int next = 0;
        QRandomGenerator rng(20261225);
        for (int round = 0; round < 300; ++round) {
            QProcess writer;
            writer.start(QStringLiteral(WRITER_PATH),
                         {dir.path(), QStringLiteral("--preset-sets"), QStringLiteral("1000000"),
                          QString::number(next)});
            QVERIFY(writer.waitForStarted(5000));
            const int waitMs = int(rng.bounded(12));
            if (waitMs > 0) {
                if (rng.bounded(4) != 0) writer.waitForReadyRead(5000);
                writer.waitForReadyRead(waitMs);
            }
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished(5000));
            for (const QByteArray& line : writer.readAllStandardOutput().split('\n'))
                if (line.startsWith("ok ")) completed = qMax(completed, line.mid(3).toInt());
            next = qMax(next, completed + 1);
            if (!QFile::exists(file)) {
                QVERIFY2(completed < 0, "a completed set is missing: no file");
                continue;
            }
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QJsonParseError err{};
            const QJsonObject obj = QJsonDocument::fromJson(f.readAll(), &err).object();
            QVERIFY2(err.error == QJsonParseError::NoError,
                     qPrintable(QStringLiteral("round %1: %2").arg(round).arg(err.errorString())));
            if (obj.isEmpty()) {
                QVERIFY2(completed < 0, "a completed set is missing: an empty file");
                continue;
            }
            // Every button from one and the same set, and that set no older than the last one
            // the writer finished (it may be the one it was killed in, stored whole).
            const QString name = obj.value(QStringLiteral("PresetName1")).toString();
            QVERIFY2(name.startsWith(QLatin1String("SET ")), qPrintable(name));
            const int set = name.mid(4).toInt();
            QVERIFY2(set >= completed, qPrintable(QStringLiteral("round %1: set %2 after %3")
                                                      .arg(round)
                                                      .arg(set)
                                                      .arg(completed)));
            for (int n = 1; n <= 16; ++n) {
                QCOMPARE(obj.value(QStringLiteral("PresetName%1").arg(n)).toString(), name);
                QCOMPARE(
                    obj.value(QStringLiteral("Preset%1").arg(n)).toString(),
                    QStringLiteral("%1.%2").arg(88 + n).arg(set % 1000, 3, 10, QLatin1Char('0')));
            }
        }
        QVERIFY2(completed > 30, "the writer hardly ever completed a set");
    }
};

QTEST_GUILESS_MAIN(TestStoreCrash)
#include "tst_store_crash.moc"
