#include "platform/shell/wayland/CreateShellWayland.h"

#include "platform/shell/wayland/LayerShell.h"
#include "platform/shell/wayland/WaylandShell.h"

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

namespace platform
{

namespace
{

constexpr char BypassVariable[] = "QT_WAYLAND_USE_BYPASSWINDOWMANAGERHINT";
constexpr char FixedPositionsVariable[] = "QT_WAYLAND_DISABLE_FIXED_POSITIONS";

} // namespace

void prepareWaylandEnvironment()
{
    // Both only matter on Qt's Wayland platform. Without the first the toolkit gives every window
    // an xdg-shell role; without the second it reports every top-level window at the screen's
    // corner, so a bar at the bottom edge would be told it is at the top.
    if (!qEnvironmentVariableIsSet(BypassVariable)) qputenv(BypassVariable, "1");
    if (!qEnvironmentVariableIsSet(FixedPositionsVariable)) qputenv(FixedPositionsVariable, "1");
}

std::unique_ptr<Shell> createWaylandShell(QString* why)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display = native ? static_cast<::wl_display*>(native->nativeResourceForIntegration(
                                 QByteArrayLiteral("wl_display")))
                           : nullptr;
    if (!display) {
        if (why) *why = QStringLiteral("the Qt platform gives no Wayland display");
        return nullptr;
    }
    auto layerShell = std::make_unique<wayland::LayerShell>();
    if (!layerShell->isActive()) {
        if (why)
            *why = QStringLiteral("the Wayland compositor offers no layer shell; the bar floats "
                                  "as an ordinary window");
        return nullptr;
    }
    if (!qEnvironmentVariableIsSet(BypassVariable)) {
        if (why)
            *why = QStringLiteral("%1 was unset before the toolkit started").arg(BypassVariable);
        return nullptr;
    }
    const int version = layerShell->QtWayland::zwlr_layer_shell_v1::version();
    if (why)
        *why = QStringLiteral("application bar: Wayland layer shell (zwlr_layer_shell_v1 "
                              "version %1 on %2)")
                   .arg(version)
                   .arg(qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0")));
    return std::make_unique<wayland::WaylandShell>(std::move(layerShell), display);
}

} // namespace platform
