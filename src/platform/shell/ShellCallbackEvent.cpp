/*
 * Wraps a notification in a Qt event and queues it for the bar's widget, found by handle or given
 * directly.
 */
#include "platform/shell/ShellCallbackEvent.h"

#include <QCoreApplication>
#include <QWidget>

namespace platform
{

QEvent::Type ShellCallbackEvent::eventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void postShellCallback(quintptr hWnd, quintptr wParam, qintptr lParam)
{
    postShellCallback(QWidget::find(WId(hWnd)), wParam, lParam);
}

void postShellCallback(QWidget* bar, quintptr wParam, qintptr lParam)
{
    // postEvent takes ownership, so the event must be on the heap.
    if (bar) QCoreApplication::postEvent(bar, new ShellCallbackEvent(wParam, lParam));
}

} // namespace platform
