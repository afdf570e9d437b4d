// The settings store under SIGKILL: a writer process is killed at random moments, over and
// over; after every kill the file must parse and hold every completed write.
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
};

QTEST_GUILESS_MAIN(TestStoreCrash)
#include "tst_store_crash.moc"
