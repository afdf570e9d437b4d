/*
 * Matches an input and an output, given as ALSA names, to the sound server's nodes.
 * findServerRoute() looks up the source first and then the sink through nodeFor(), and stops at
 * the first one missing. nodeFor() compares card and PCM numbers when parseAlsaName() yields them,
 * and plain names otherwise.
 */
#include "platform/audio/ServerRoute.h"

#include <QStringList>

namespace platform
{
namespace
{

struct AlsaName {
    // Set only once card and device are both settled; card may hold a number while this is still
    // false.
    bool valid = false;
    int card = -1;
    int device = 0;
};

// hw:1,0, plughw:CARD=Fm,DEV=0, hw:Loopback,1,0, sysdefault:1, front:CARD=Fm: the card and the
// PCM an ALSA name opens. "default" and other plugins name no card.
AlsaName parseAlsaName(const QString& name, const std::function<int(const QString&)>& cardIndex)
{
    AlsaName out;
    const int colon = name.indexOf(QLatin1Char(':'));
    if (colon <= 0) return out;
    // "hw:Loopback,1,0" gives card "Loopback" and device "1"; the third argument matches no branch
    // and is ignored. "plughw:CARD=Fm,DEV=0" gives "Fm" and "0" by key, in either order, as only
    // arguments without a key advance position.
    const QStringList args = name.mid(colon + 1).split(QLatin1Char(','));
    int position = 0;
    QString card;
    QString device;
    for (const QString& arg : args) {
        const int eq = arg.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? QString() : arg.left(eq).toUpper();
        const QString value = eq < 0 ? arg : arg.mid(eq + 1);
        if (key == QLatin1String("CARD") || (key.isEmpty() && position == 0))
            card = value;
        else if (key == QLatin1String("DEV") || (key.isEmpty() && position == 1))
            device = value;
        if (key.isEmpty()) ++position;
    }
    if (card.isEmpty()) return out;
    bool ok = false;
    out.card = card.toInt(&ok);
    // A failed toInt() leaves 0, which is a real card number, so ok decides and the id is looked
    // up instead.
    if (!ok) out.card = cardIndex ? cardIndex(card) : -1;
    if (out.card < 0) return out;
    if (!device.isEmpty()) {
        out.device = device.toInt(&ok);
        if (!ok || out.device < 0) return out;
    }
    out.valid = true;
    return out;
}

// The node on the ALSA card and PCM name opens, or the node of that name; "" when neither.
QString nodeFor(const QString& name, const std::vector<SoundServer::Node>& nodes,
                const std::function<int(const QString&)>& cardIndex)
{
    const AlsaName alsa = parseAlsaName(name, cardIndex);
    for (const SoundServer::Node& n : nodes)
        if (alsa.valid ? (n.card == alsa.card && n.device == alsa.device) : n.name == name)
            return n.name;
    return {};
}

} // namespace

ServerRoute findServerRoute(const QString& input, const QString& output,
                            const std::vector<SoundServer::Node>& sources,
                            const std::vector<SoundServer::Node>& sinks,
                            const std::function<int(const QString&)>& cardIndex)
{
    ServerRoute route;
    route.source = nodeFor(input, sources, cardIndex);
    if (route.source.isEmpty()) {
        route.why = QStringLiteral("the sound server has no source on %1").arg(input);
        return route;
    }
    // The sink stays empty for "default", which leaves the choice to the server.
    if (output != QLatin1String("default")) {
        route.sink = nodeFor(output, sinks, cardIndex);
        if (route.sink.isEmpty()) {
            route.why = QStringLiteral("the sound server has no sink on %1").arg(output);
            return route;
        }
    }
    route.found = true;
    return route;
}

} // namespace platform
