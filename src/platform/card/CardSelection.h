#pragma once

#include "platform/card/CardLink.h"
#include "platform/card/HelperDiagnosis.h"
#include "platform/card/PortBus.h"
#include "platform/card/SimulatedRds.h"

#include <QList>
#include <QProcessEnvironment>
#include <QStringList>
#include <memory>
#include <optional>

namespace platform
{

class Clock;
class PortPrimitive;

// Auto takes a V4L2 radio where one can be driven, then the port card, then the simulated one.
enum class CardMode { Auto, Port, Simulated, V4l2 };

// The environment's say over which card is driven. Values that do not parse give the default and
// a one-line message in warnings.
struct CardEnvironment {
    CardMode mode = CardMode::Auto;
    QString v4l2Path; // V4l2: the node asked for ("v4l2:/dev/radio1"); empty for the first
    QList<double> stations;
    QList<SimulatedStation> stationNames; // the stations that send RDS
    quint16 simPort = kCardPort30C;
    QString tracePath;
    QStringList warnings;
};

QList<double> defaultSimulatedStations();
// "88.3,101.1" -> stations; "" (or blanks) -> none; nullopt when any item is not a frequency
// in MHz.
std::optional<QList<double>> parseStations(const QString& text);
// The same list where items may carry RDS: "95.8:NAME" or "95.8:NAME:radio text" (the name cut
// to eight characters, the text to 64; no commas in either).
std::optional<QList<SimulatedStation>> parseSimulatedStations(const QString& text);
// "780" or "0x30C" -> port; nullopt for anything else or out of 16 bits.
std::optional<quint16> parsePortNumber(const QString& text);
std::optional<CardMode> parseCardMode(const QString& text);

CardEnvironment readCardEnvironment(const QProcessEnvironment& env);

struct CardChoice {
    std::unique_ptr<PortBus> bus;        // the byte bus the link drives, where it drives one
    std::unique_ptr<CardLink> link;      // the card; null when the choice failed
    QString announcement;                // the one line for stderr
    QString error;                       // why the choice failed (mode Port without access)
    std::shared_ptr<rds::RdsSource> rds; // the simulated card's RDS where a station sends it
};

// Picks the card. auto: direct port access where this process has it, else the real card through
// the port helper at helperPath (empty: none installed), else the simulated card; port: the
// first two or an error that says what is missing and how to put it right; simulated: the
// simulated card. Every access is traced when a trace file is asked for.
CardChoice selectCard(const CardEnvironment& env, Clock& clock, PortPrimitive& primitive,
                      const QString& ioportsText, const QString& helperPath = locatePortHelper());

} // namespace platform
