#pragma once

#include "rds/RdsSource.h"

#include <QList>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace platform
{

// A station of the simulated card that sends RDS: its name and, where it has one, its text.
struct SimulatedStation {
    double mhz = 0.0;
    QString name; // empty: the station sends no RDS
    QString text;
    bool operator==(const SimulatedStation&) const = default;
};

// The simulated card's RDS: the groups of the station it is tuned to, made as a transmitter
// makes them (name segments between the text's) and read at about the pace they come on air.
// The card says where it is tuned; a reader thread reads.
class SimulatedRds final : public rds::RdsSource
{
public:
    // About 11.4 groups a second go on air; a read waits for four.
    static constexpr std::chrono::milliseconds kGroupTime{88};
    static constexpr int kGroupsPerRead = 4;

    explicit SimulatedRds(QList<SimulatedStation> stations,
                          std::chrono::milliseconds groupTime = kGroupTime);

    bool read(QByteArray& out) override;
    void stop() override;

    // Where the card is tuned, nullopt while it is off. Any thread.
    void tunedTo(std::optional<double> mhz);

    // The station heard at mhz (the card's sense range), if it sends RDS.
    std::optional<SimulatedStation> stationAt(double mhz) const;

private:
    QByteArray nextGroups(const SimulatedStation& station);

    QList<SimulatedStation> m_stations;
    std::chrono::milliseconds m_groupTime;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stop = false;
    std::optional<double> m_tuned;
    int m_position = 0; // in the station's sequence of groups
};

} // namespace platform
