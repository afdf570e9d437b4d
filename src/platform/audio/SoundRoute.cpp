/*
 * Finds the capture device that belongs to a radio by comparing places in the sysfs tree. The
 * radio's node and the sound cards are resolved to real device paths, usbDeviceOf cuts these down
 * to the USB device, and the first card with an equal path and a capture PCM gives the input. An
 * input named in the environment skips the search. An empty input comes with a note.
 */
#include "platform/audio/SoundRoute.h"

#include "platform/audio/SysfsTree.h"

#include <QRegularExpression>

namespace platform
{
namespace
{

// A USB interface's name in sysfs: <bus>-<port[.port...]>:<configuration>.<interface>.
const QRegularExpression& usbInterface()
{
    static const QRegularExpression re(QStringLiteral("^\\d+-\\d+(\\.\\d+)*:\\d+\\.\\d+$"));
    return re;
}

// The USB device a sysfs device path belongs to (its interface stripped), or "" outside USB.
// The radio's node and the sound card hang under different interfaces of the same device.
QString usbDeviceOf(const QString& devicePath)
{
    // Walks up one folder at a time until a name is an interface: .../1-4/1-4:1.0 gives .../1-4,
    // and a card at .../1-4/1-4:1.2 gives the same.
    QString path = devicePath;
    while (!path.isEmpty() && path != QLatin1String("/sys/devices")) {
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0) break;
        if (usbInterface().match(path.mid(slash + 1)).hasMatch()) return path.left(slash);
        path = path.left(slash);
    }
    return {};
}

// The first capture device of /sys/class/sound/cardN as hw:N,D; "" when it has none.
QString captureOf(const SysfsTree& sys, const QString& card)
{
    // For card2 the prefix is pcmC2D, so pcmC2D0c yields device 0 and hw:2,0; the final c marks
    // capture, and playback's p is passed over.
    const QString number = card.mid(4);
    const QString prefix = QStringLiteral("pcmC") + number + QLatin1Char('D');
    int best = -1;
    for (const QString& e : sys.entries(QStringLiteral("/sys/class/sound/") + card)) {
        if (!e.startsWith(prefix) || !e.endsWith(QLatin1Char('c'))) continue;
        bool ok = false;
        const int dev = e.mid(prefix.size()).chopped(1).toInt(&ok);
        if (ok && (best < 0 || dev < best)) best = dev;
    }
    return best < 0 ? QString() : QStringLiteral("hw:%1,%2").arg(number).arg(best);
}

} // namespace

SoundRoute findSoundRoute(const SysfsTree& sys, const QString& radioPath,
                          const QProcessEnvironment& env)
{
    SoundRoute route;
    route.output = env.value(QStringLiteral("WAVEDECK_AUDIO_OUT"));
    if (route.output.isEmpty()) route.output = QStringLiteral("default");
    const QString override = env.value(QStringLiteral("WAVEDECK_AUDIO_IN"));
    if (!override.isEmpty()) {
        route.input = override;
        return route;
    }

    const QString real = sys.realPath(radioPath);
    // The radio path may be a link; sysfs knows the node by its real name, such as video0.
    const QString node = (real.isEmpty() ? radioPath : real).section(QLatin1Char('/'), -1);
    const QString usb =
        usbDeviceOf(sys.realPath(QStringLiteral("/sys/class/video4linux/%1/device").arg(node)));
    const QString none = QStringLiteral("no sound is looped for the radio %1: %2; "
                                        "WAVEDECK_AUDIO_IN names a capture device to play");
    if (usb.isEmpty()) {
        route.note = none.arg(radioPath, QStringLiteral("it is no USB device"));
        return route;
    }
    QStringList cards;
    for (const QString& e : sys.entries(QStringLiteral("/sys/class/sound")))
        if (e.startsWith(QLatin1String("card")) && e.size() > 4 && e.at(4).isDigit()) cards << e;
    // card2 before card10.
    std::sort(cards.begin(), cards.end(), [](const QString& a, const QString& b) {
        return a.mid(4).toInt() < b.mid(4).toInt();
    });
    for (const QString& card : cards) {
        const QString device = sys.realPath(QStringLiteral("/sys/class/sound/%1/device").arg(card));
        // A card without a device link gives an empty path here, which cannot equal usb, known to
        // be non-empty by now.
        if (usbDeviceOf(device) != usb) continue;
        const QString capture = captureOf(sys, card);
        // A playback-only card does not end the search: a later card of the same device may
        // capture.
        if (capture.isEmpty()) continue;
        route.input = capture;
        return route;
    }
    route.note = none.arg(radioPath, QStringLiteral("its USB device has no sound capture"));
    return route;
}

} // namespace platform
