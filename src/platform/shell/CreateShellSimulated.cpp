#include "platform/shell/Shell.h"
#include "platform/shell/SimulatedShell.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform
{

// A build without XCB has no desktop shell to dock in.
std::unique_ptr<Shell> createShell(QString* why)
{
    if (why) *why = QStringLiteral("application bar: simulated shell (built without X11)");
    const QScreen* screen = QGuiApplication::primaryScreen();
    return std::make_unique<SimulatedShell>(screen ? screen->geometry() : QRect(0, 0, 1024, 768));
}

} // namespace platform
