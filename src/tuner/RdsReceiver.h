#pragma once

#include "rds/RdsDecoder.h"

#include <QObject>
#include <functional>
#include <memory>

namespace rds
{
class RdsSource;
}

// A radio's RDS, read and decoded on a thread of its own: the GUI thread only hears of a name
// or text that changed. A tuning (Retuned) forgets at once what was known, and records read
// around it are not taken for the new station's.
class TRdsReceiver : public QObject
{
    Q_OBJECT
public:
    // Runs the reading loop on another thread (the default: a thread of its own, left to end
    // when the source stops).
    using Starter = std::function<void(std::function<void()>)>;

    explicit TRdsReceiver(std::shared_ptr<rds::RdsSource> source, Starter start = {},
                          QObject* owner = nullptr);
    // Stops the source; the thread ends on its own and tells nobody.
    ~TRdsReceiver() override;

    void Retuned();
    const rds::StationText& shown() const { return m_shown; }

signals:
    void Changed(const QString& name, const QString& text);

private:
    struct Shared;
    void take(quint64 generation, const rds::StationText& text);

    std::shared_ptr<Shared> m_shared;
    rds::StationText m_shown;
};
