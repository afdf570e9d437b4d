/*
 * Builds the layer-shell bar's shell after three checks in turn: a Wayland display from Qt, an
 * active layer-shell global, and the bypass variable in the environment. The first check that
 * fails returns null with its reason in why; a null why is accepted throughout.
 */
#include "platform/shell/wayland/CreateShellWayland.h"

#include "platform/shell/WaylandEnvironment.h"
#include "platform/shell/wayland/LayerShell.h"
#include "platform/shell/wayland/WaylandShell.h"

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

namespace platform
{

std::unique_ptr<Shell> createWaylandShell(QString* why, ShellPoster post)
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
    // Readable straight after construction because the LayerShell constructor binds from the
    // globals already announced. On an early return the unique_ptr releases the binding.
    if (!layerShell->isActive()) {
        if (why)
            *why = QStringLiteral("the Wayland compositor offers no layer shell; the bar floats "
                                  "as an ordinary window");
        return nullptr;
    }
    // Tests presence only, so a variable set to any value passes.
    if (!qEnvironmentVariableIsSet(WaylandBypassVariable)) {
        if (why)
            *why = QStringLiteral("%1 was unset before the toolkit started")
                       .arg(QLatin1String(WaylandBypassVariable));
        return nullptr;
    }
    // Qualified because both base classes of LayerShell have a version(); this one is the version
    // of the bound protocol object.
    const int version = layerShell->QtWayland::zwlr_layer_shell_v1::version();
    if (why)
        *why = QStringLiteral("application bar: Wayland layer shell (zwlr_layer_shell_v1 "
                              "version %1 on %2)")
                   .arg(version)
                   .arg(qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0")));
    // Ownership of the layer shell moves to the new shell, while display stays a borrowed pointer.
    return std::make_unique<wayland::WaylandShell>(std::move(layerShell), display, post);
}

} // namespace platform
