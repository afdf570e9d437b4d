/*
 * Picks the application-bar shell for an X display: the real one on the toolkit's own xcb
 * connection, or a simulated one where that cannot work. WAVEDECK_SHELL is weighed first, then the
 * connection, then the window manager. Whichever shell is returned, why, if given, receives its
 * kind and the reason.
 */
#include "platform/shell/x11/CreateShellX11.h"
#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "platform/shell/Shell.h"
#include "platform/shell/SimulatedShell.h"
#include "platform/shell/x11/X11Shell.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>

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

int screenNumber()
{
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    // A null name means the DISPLAY variable: ":0.1" gives screen 1, and a name that cannot be
    // parsed gives screen 0.
    if (!xcb_parse_display(nullptr, &host, &display, &screen)) screen = 0;
    std::free(host);
    return screen;
}

} // namespace

std::unique_ptr<Shell> createX11Shell(QString* why)
{
    const QString forced = qEnvironmentVariable("WAVEDECK_SHELL").trimmed().toLower();
    QString note;
    if (forced == QLatin1String("simulated"))
        return simulated(why, QStringLiteral("WAVEDECK_SHELL=simulated"));
    // These values do not end the choice: X11 is still tried as if nothing were set, and the note
    // goes in front of the reason reported.
    if (forced == QLatin1String("wayland"))
        note = QStringLiteral("WAVEDECK_SHELL=wayland needs the Qt platform wayland; ");
    else if (!forced.isEmpty() && forced != QLatin1String("x11"))
        note =
            QStringLiteral("WAVEDECK_SHELL=%1 is none of x11, wayland and simulated; ").arg(forced);

    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return simulated(why, note + QStringLiteral("the Qt platform is %1, not xcb")
                                         .arg(QGuiApplication::platformName()));

    try {
        auto shell = std::make_unique<X11Shell>(connection, screenNumber(), systemClock());
        const std::optional<QString>& wm = shell->WindowManager();
        // Forcing x11 goes on without a window manager, so wm may be empty from here on; below,
        // the forced case is tested before wm is dereferenced.
        if (!wm && forced != QLatin1String("x11"))
            return simulated(why, note + QStringLiteral("no EWMH window manager on the X display"));
        shell->Start();
        if (why) {
            const QString by = forced == QLatin1String("x11") ? QStringLiteral("WAVEDECK_SHELL=x11")
                               : wm->isEmpty() ? QStringLiteral("EWMH window manager")
                                               : QStringLiteral("window manager %1").arg(*wm);
            *why = QStringLiteral("application bar: X11 shell (%1)").arg(note + by);
        }
        return shell;
    } catch (const Exception& e) {
        // The constructor throws when the window manager's atoms cannot be read.
        return simulated(why, note + e.message());
    }
}

} // namespace platform
