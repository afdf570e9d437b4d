/*
 * Words the line a second copy reports and picks the class behind createSingleInstance().
 */
#include "platform/session/SingleInstance.h"

#include "platform/session/SingleInstanceLocal.h"

namespace platform
{

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

QString secondCopyReport(const RunningCopy& copy, bool raised)
{
    QString who = QStringLiteral("already running");
    // Without a pid the display is left out too. Pid 4711 on ":1", raised, gives "already running
    // (pid 4711 on :1); brought it to the front".
    if (copy.pid > 0) {
        who += QStringLiteral(" (pid %1").arg(copy.pid);
        if (!copy.display.isEmpty()) who += QStringLiteral(" on %1").arg(copy.display);
        who += QLatin1Char(')');
    }
    return raised ? who + QStringLiteral("; brought it to the front")
                  : who + QStringLiteral(", but it did not answer; it could not be brought to the "
                                         "front (end it, or wait for it to finish starting)");
}

std::unique_ptr<SingleInstance> createSingleInstance()
{
    return std::make_unique<SingleInstanceLocal>();
}

} // namespace platform
