#include "platform/shell/Shell.h"
#include "platform/shell/SimulatedShell.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#if WD_SHELL_X11
#include "platform/shell/x11/CreateShellX11.h"
#endif
#if WD_SHELL_WAYLAND
#include "platform/shell/wayland/CreateShellWayland.h"
#endif

namespace platform
{

namespace
{

std::unique_ptr<Shell> simulated(QString* why, const QString& reason)
{
    if (why) *why = QStringLiteral("application bar: simulated shell (%1)").arg(reason);
    const QScreen* screen = QGuiApplication::primaryScreen();
    return std::make_unique<SimulatedShell>(screen ? screen->geometry() : QRect(0, 0, 1024, 768));
}

} // namespace

void prepareShell()
{
#if WD_SHELL_WAYLAND
    prepareWaylandEnvironment();
#endif
}

std::unique_ptr<Shell> createShell(QString* why)
{
    const QString forced = qEnvironmentVariable("WAVEDECK_SHELL").trimmed().toLower();
    if (forced == QLatin1String("simulated"))
        return simulated(why, QStringLiteral("WAVEDECK_SHELL=simulated"));
    if (QGuiApplication::platformName() == QLatin1String("wayland") &&
        forced != QLatin1String("x11")) {
#if WD_SHELL_WAYLAND
        QString reason;
        if (auto shell = createWaylandShell(why ? &reason : nullptr)) {
            if (why) *why = reason;
            return shell;
        }
        return simulated(why, reason);
#else
        return simulated(why, QStringLiteral("built without Wayland"));
#endif
    }
#if WD_SHELL_X11
    // Xwayland names its outputs so. The compositors' X11 window managers keep no struts: sway's
    // tiles a DOCK over the whole screen and reserves nothing, Weston's announces no strut and
    // no work area. GNOME's was not at hand to try.
    const QList<QScreen*> screens = QGuiApplication::screens();
    const bool xwayland = std::any_of(screens.begin(), screens.end(), [](const QScreen* s) {
        return s->name().startsWith(QLatin1String("XWAYLAND"));
    });
    if (xwayland && forced != QLatin1String("x11"))
        return simulated(why, QStringLiteral("the X server is XWayland, whose window manager "
                                             "reserves no strip for X11 bars"));
    return createX11Shell(why);
#else
    return simulated(why, QStringLiteral("built without X11"));
#endif
}

} // namespace platform
