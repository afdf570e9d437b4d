/*
 * Turns the process environment into settings, and the settings into a working card link.
 * readCardEnvironment starts from defaults and lets a variable that parses replace its own; mode,
 * stations and simulated port keep theirs, with a warning, where the text is no good. selectCard
 * tries the real card unless the mode is Simulated, then falls back to the simulated one, except
 * in mode Port, where failure ends in an error. Tracing is set up before the bus gets its link,
 * because the link keeps a reference to the bus it is given.
 */
#include "platform/card/CardSelection.h"

#include "platform/card/BusCardLink.h"
#include "platform/card/HardwarePortBus.h"
#include "platform/card/HelperCardLink.h"
#include "platform/card/HelperDiagnosis.h"
#include "platform/card/SimulatedBus.h"
#include "platform/card/TracingBus.h"
#include "platform/core/SysUtils.h"

#include <cmath>

namespace platform
{

QList<double> defaultSimulatedStations()
{
    return {88.3, 91.5, 95.8, 98.7, 101.1, 104.2, 107.3};
}

// One bad item rejects the whole list, so a caller never gets part of it. The frequency must be
// finite, above 0 and at most 1000.
std::optional<QList<SimulatedStation>> parseSimulatedStations(const QString& text)
{
    QList<SimulatedStation> out;
    // Set but empty is a deliberate answer: a band with nothing on it.
    if (text.trimmed().isEmpty()) return out;
    const QStringList items = text.split(QLatin1Char(','));
    for (const QString& item : items) {
        // Without a colon this is -1, and left(-1) gives the whole string, so a plain "95.8" needs
        // no case of its own.
        const qsizetype colon = item.indexOf(QLatin1Char(':'));
        double v = 0;
        if (!TextToFloat(item.left(colon).trimmed(), v) || !std::isfinite(v) || v <= 0 || v > 1000)
            return std::nullopt;
        SimulatedStation station{v, {}, {}};
        if (colon >= 0) {
            const QString rest = item.mid(colon + 1);
            // Splits at the first colon of the rest: "95.8:NAME:radio text" leaves "NAME:radio
            // text", which gives the name "NAME" and the text "radio text". Later colons stay in
            // the text. With no second colon, left(-1) takes all of the rest as the name.
            const qsizetype second = rest.indexOf(QLatin1Char(':'));
            station.name = rest.left(second).trimmed().left(8);
            if (second >= 0) station.text = rest.mid(second + 1).trimmed().left(64);
        }
        out << station;
    }
    return out;
}

std::optional<QList<double>> parseStations(const QString& text)
{
    const auto stations = parseSimulatedStations(text);
    if (!stations) return std::nullopt;
    QList<double> out;
    for (const SimulatedStation& s : *stations)
        out << s.mhz;
    return out;
}

std::optional<quint16> parsePortNumber(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    uint v = 0;
    // "0x30C" is read as hexadecimal and gives 780. Without the prefix the text must start with a
    // digit, which keeps out signs, and be decimal throughout, so "30C" is refused. The value is
    // held in a uint until it is checked: 65535 passes and 65536 is refused instead of wrapping to
    // 0.
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toUInt(&ok, 16);
    else if (!t.isEmpty() && t[0].isDigit())
        v = t.toUInt(&ok, 10);
    if (!ok || v > 0xFFFF) return std::nullopt;
    return quint16(v);
}

std::optional<CardMode> parseCardMode(const QString& text)
{
    // The match is exact: "Auto" or " port" with a blank is no mode, and the caller then warns.
    if (text == QLatin1String("auto")) return CardMode::Auto;
    if (text == QLatin1String("port")) return CardMode::Port;
    if (text == QLatin1String("simulated")) return CardMode::Simulated;
    if (text == QLatin1String("v4l2")) return CardMode::V4l2;
    return std::nullopt;
}

CardEnvironment readCardEnvironment(const QProcessEnvironment& env)
{
    CardEnvironment out;
    out.stations = defaultSimulatedStations();
    if (env.contains(QStringLiteral("WAVEDECK_CARD"))) {
        const QString v = env.value(QStringLiteral("WAVEDECK_CARD"));
        // "v4l2:/dev/radio1" gives the node "/dev/radio1". Plain "v4l2" has no colon and is taken
        // by parseCardMode, which leaves the path empty. "v4l2:radio1" lacks the slash and ends in
        // the warning.
        const QString node = v.startsWith(QLatin1String("v4l2:")) ? v.mid(5) : QString();
        if (auto mode = parseCardMode(v)) {
            out.mode = *mode;
        } else if (node.startsWith(QLatin1Char('/'))) {
            out.mode = CardMode::V4l2;
            out.v4l2Path = node;
        } else {
            out.warnings << QStringLiteral("WAVEDECK_CARD=\"%1\" is not one of auto, port, "
                                           "simulated, v4l2, v4l2:/dev/radioN; using auto")
                                .arg(v);
        }
    }
    if (env.contains(QStringLiteral("WAVEDECK_SIM_STATIONS"))) {
        const QString v = env.value(QStringLiteral("WAVEDECK_SIM_STATIONS"));
        if (auto stations = parseSimulatedStations(v)) {
            // The defaults go first, so a variable that is set but blank leaves an empty band.
            out.stations.clear();
            for (const SimulatedStation& s : *stations) {
                out.stations << s.mhz;
                // A station with text but no name, as in "95.8::text", stays on the band but sends
                // no RDS.
                if (!s.name.isEmpty()) out.stationNames << s;
            }
        } else
            out.warnings
                << QStringLiteral(
                       "WAVEDECK_SIM_STATIONS=\"%1\" is not a comma-separated "
                       "list of frequencies in MHz (each may carry :NAME or :NAME:text); using the "
                       "default stations")
                       .arg(v);
    }
    if (env.contains(QStringLiteral("WAVEDECK_SIM_PORT"))) {
        const QString v = env.value(QStringLiteral("WAVEDECK_SIM_PORT"));
        if (auto port = parsePortNumber(v))
            out.simPort = *port;
        else
            out.warnings << QStringLiteral(
                                "WAVEDECK_SIM_PORT=\"%1\" is not a port number (decimal, "
                                "or hexadecimal with 0x); using 780")
                                .arg(v);
    }
    out.tracePath = env.value(QStringLiteral("WAVEDECK_PORT_TRACE"));
    return out;
}

namespace
{

// The real card: direct access (the bus) or else the helper (the link and *helper); neither,
// with what is missing in why and fix.
void openRealCard(CardChoice& choice, Clock& clock, PortPrimitive& primitive,
                  const QString& ioportsText, const QString& helperPath, HelperCardLink** helper,
                  QString& why, QString& fix)
{
    const quint16 port = kCardPort30C;
    QString direct;
    if ((choice.bus = HardwarePortBus::open(primitive, clock, port, ioportsText, &direct))) return;
    // open fails both for a claimed range and for missing permission, so the claim is looked up
    // again to tell them apart. A claimed card ends the attempt here, without trying the helper,
    // which would be after the same ports.
    const QString owner = HardwarePortBus::claimedBy(
        ioportsText, port, quint16(port + HardwarePortBus::kCardRange - 1));
    if (!owner.isEmpty()) {
        const HelperExplanation e =
            explainClaim(port, owner, HardwarePortBus::addressesHidden(ioportsText));
        why = e.reason;
        fix = e.fix;
        return;
    }
    // Stays at its defaults when no helper path is given; explainHelperFailure gets it either way,
    // along with the facts probed about the path.
    HelperProcess::Start start;
    if (!helperPath.isEmpty()) {
        if (auto link = HelperCardLink::start(helperPath, clock, port, &start)) {
            *helper = link.get();
            // The raw pointer taken above stays good after the move, since ownership changes hands
            // but the object stays where it is.
            choice.link = std::move(link);
            return;
        }
    }
    const HelperExplanation e = explainHelperFailure(start, probeHelperFacts(helperPath), port);
    // Both texts go in with one arg call, so a percent sign inside the first is not taken for a
    // placeholder. The text in direct begins in lower case, such as "no port access", to fit after
    // "has".
    why = QStringLiteral("this process has %1, and %2").arg(direct, e.reason);
    fix = e.fix;
}

} // namespace

CardChoice selectCard(const CardEnvironment& env, Clock& clock, PortPrimitive& primitive,
                      const QString& ioportsText, const QString& helperPath)
{
    CardChoice choice;
    QString why, fix;
    HelperCardLink* helper = nullptr;
    // V4l2 is handled here just as Auto is: the real card first, then the simulated one.
    if (env.mode != CardMode::Simulated) {
        openRealCard(choice, clock, primitive, ioportsText, helperPath, &helper, why, fix);
        if (!choice.bus && !choice.link && env.mode == CardMode::Port) {
            choice.error = QStringLiteral("WAVEDECK_CARD=port, but the radio card cannot be "
                                          "reached: %1. %2 Or use WAVEDECK_CARD=simulated.")
                               .arg(why, fix);
            return choice;
        }
    }
    if (!choice.bus && !choice.link) {
        auto simulated = std::make_unique<SimulatedBus>(env.stations, env.simPort, clock);
        if (!env.stationNames.isEmpty()) {
            // Shared between the watch and the choice: the lambda captures the pointer by value,
            // so the RDS source lives as long as either still holds it.
            auto rds = std::make_shared<SimulatedRds>(env.stationNames);
            simulated->card().setOnAirWatch(
                [rds](std::optional<double> mhz) { rds->tunedTo(mhz); });
            choice.rds = rds;
        }
        choice.bus = std::move(simulated);
    }
    QString traceError;
    std::FILE* f = nullptr;
    if (!env.tracePath.isEmpty()) {
        f = TracingBus::openTraceFile(env.tracePath, &traceError);
        // The helper's accesses happen in another process; it reports them for the trace.
        if (f && helper)
            helper->traceTo(f);
        else if (f)
            choice.bus = std::make_unique<TracingBus>(std::move(choice.bus), f);
    }
    // With the helper there is no bus and the link is already made. Otherwise the link refers to
    // the outermost bus, which is the tracing one where a trace is open; CardChoice declares bus
    // before link, so the link is destroyed first.
    if (choice.bus) choice.link = std::make_unique<BusCardLink>(*choice.bus);
    choice.announcement = QStringLiteral("driving the %1").arg(choice.link->describe());
    // Filled only when the real card was tried and not reached, so a simulated card chosen on
    // purpose gives no reason.
    if (!why.isEmpty()) choice.announcement += QStringLiteral(" (no real card: %1)").arg(why);
    if (!env.tracePath.isEmpty() && !f)
        choice.announcement += QStringLiteral("; the port trace \"%1\" cannot be opened: %2")
                                   .arg(env.tracePath, traceError);
    return choice;
}

} // namespace platform
