#include "platform/core/ModuleLoader.h"
#include "platform/shell/ModuleShell.h"
#include "platform/shell/Shell.h"
#include "platform/shell/ShellCallbackEvent.h"
#include "platform/shell/SimulatedShell.h"
#include "platform/shell/WaylandEnvironment.h"
#include "platform/shell/WaylandModuleTable.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#if WD_SHELL_X11
#include "platform/shell/x11/CreateShellX11.h"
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

#if WD_SHELL_WAYLAND
// The layer-shell bar from its module; null and *why when the module cannot be had or the
// compositor offers no layer shell.
std::unique_ptr<Shell> waylandShell(QString* why)
{
    const ModuleLoader loader(machineModuleLinker(), programModuleFolders());
    QString reason;
    LoadedModule module =
        loader.load(QLatin1String(WaylandModuleTable::FileName), WaylandModuleTable::Kind,
                    WaylandModuleTable::Version, &reason);
    const auto* table = reinterpret_cast<const WaylandModuleTable*>(module.header);
    if (!table || !table->createShell) {
        if (why)
            *why = QStringLiteral("the Wayland module %1")
                       .arg(table ? module.path + QStringLiteral(" has no shell in its table")
                                  : reason);
        return nullptr;
    }
    std::unique_ptr<Shell> shell =
        table->createShell(why, static_cast<ShellPoster>(&postShellCallback));
    if (!shell) return nullptr;
    return std::make_unique<ModuleShell>(std::move(module.library), std::move(shell));
}
#endif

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
        if (auto shell = waylandShell(&reason)) {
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
