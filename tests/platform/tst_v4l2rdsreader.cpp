// The RDS reader's read(2) loop on a FIFO standing in for a radio node: records as they come,
// a stop that wakes a read waiting in the kernel, and an end.
#include "platform/v4l2/V4l2RdsReader.h"

#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

class TestV4l2RdsReader : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_fifo;
    int m_writer = -1;

private slots:
    void init()
    {
        m_fifo = m_dir.filePath(QStringLiteral("radio%1").arg(quintptr(this)));
        QCOMPARE(::mkfifo(QFile::encodeName(m_fifo).constData(), 0600), 0);
        // Read and write: the open does not wait for a reader.
        m_writer = ::open(QFile::encodeName(m_fifo).constData(), O_RDWR);
        QVERIFY(m_writer >= 0);
    }
    void cleanup()
    {
        if (m_writer >= 0) ::close(m_writer);
        m_writer = -1;
        QFile::remove(m_fifo);
    }

    void readsWhatComes()
    {
        auto reader = platform::V4l2RdsReader::open(m_fifo, nullptr);
        QVERIFY(reader);
        QCOMPARE(::write(m_writer, "\x01\x02\x00\x03\x04\x01", 6), ssize_t(6));
        QByteArray got;
        QVERIFY(reader->read(got));
        QCOMPARE(got, QByteArray("\x01\x02\x00\x03\x04\x01", 6));
    }

    void stopWakesAReadWaitingInTheKernel()
    {
        auto reader = platform::V4l2RdsReader::open(m_fifo, nullptr);
        QVERIFY(reader);
        auto reading = std::async(std::launch::async, [&] {
            QByteArray got;
            return reader->read(got);
        });
        // Nothing comes: the read waits in read(2) until the stop's signal ends it.
        QCOMPARE(reading.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
        for (int i = 0; i < 200 && reading.wait_for(std::chrono::milliseconds(10)) !=
                                       std::future_status::ready;
             ++i)
            reader->stop();
        QCOMPARE(reading.wait_for(std::chrono::seconds(2)), std::future_status::ready);
        QVERIFY(!reading.get());
        QByteArray again;
        QVERIFY(!reader->read(again));
    }

    void anEndOrAFailureEndsTheReading()
    {
        auto reader = platform::V4l2RdsReader::open(m_fifo, nullptr);
        QVERIFY(reader);
        ::close(m_writer);
        m_writer = -1;
        QByteArray got;
        QVERIFY(!reader->read(got));
        int err = 0;
        QVERIFY(!platform::V4l2RdsReader::open(m_dir.filePath(QStringLiteral("none")), &err));
        QCOMPARE(err, ENOENT);
    }
};

QTEST_GUILESS_MAIN(TestV4l2RdsReader)
#include "tst_v4l2rdsreader.moc"
