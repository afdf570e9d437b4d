#include "tuner/RdsReceiver.h"

#include "rds/RdsSource.h"

#include <QCoreApplication>
#include <QPointer>
#include <atomic>
#include <thread>

struct TRdsReceiver::Shared {
    std::shared_ptr<rds::RdsSource> source;
    // Counts the tunings: a decoding started before the latest one is not this station's.
    std::atomic<quint64> generation{0};
};

namespace
{

void runDetached(std::function<void()> job)
{
    std::thread(std::move(job)).detach();
}

} // namespace

TRdsReceiver::TRdsReceiver(std::shared_ptr<rds::RdsSource> source, Starter start, QObject* owner)
    : QObject(owner), m_shared(std::make_shared<Shared>())
{
    m_shared->source = std::move(source);
    QPointer<TRdsReceiver> self(this);
    std::shared_ptr<Shared> shared = m_shared;
    (start ? start : Starter(runDetached))([shared, self] {
        rds::Decoder decoder;
        quint64 generation = shared->generation.load();
        QByteArray records;
        while (shared->source->read(records)) {
            const quint64 now = shared->generation.load();
            if (now != generation) {
                // A tuning came while these were read: they may be the old station's.
                decoder.reset();
                generation = now;
                records.clear();
                continue;
            }
            const bool changed = decoder.add(records);
            records.clear();
            if (!changed) continue;
            const rds::StationText text = decoder.shown();
            // Back on the GUI thread; the receiver, or at exit the program, may be gone.
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app,
                    [self, now, text] {
                        if (self) self->take(now, text);
                    },
                    Qt::QueuedConnection);
        }
    });
}

TRdsReceiver::~TRdsReceiver()
{
    m_shared->source->stop();
}

void TRdsReceiver::Retuned()
{
    ++m_shared->generation;
    take(m_shared->generation.load(), {});
}

void TRdsReceiver::take(quint64 generation, const rds::StationText& text)
{
    if (generation != m_shared->generation.load() || text == m_shown) return;
    m_shown = text;
    emit Changed(text.name, text.text);
}
