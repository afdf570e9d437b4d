#pragma once

#include <QEvent>

class QWidget;

namespace platform
{

// The bar's callback message as the shell posts it to the bar's widget: the notification code
// (ABN_...) in WParam and its argument in LParam.
class ShellCallbackEvent : public QEvent
{
public:
    ShellCallbackEvent(quintptr wParam, qintptr lParam)
        : QEvent(eventType()), WParam(wParam), LParam(lParam)
    {
    }

    // The event type, registered once.
    static QEvent::Type eventType();

    const quintptr WParam;
    const qintptr LParam;
};

// Posts the notification to the widget whose native id is hWnd; nothing when there is none.
void postShellCallback(quintptr hWnd, quintptr wParam, qintptr lParam);
// Posts the notification to bar; nothing when it is null.
void postShellCallback(QWidget* bar, quintptr wParam, qintptr lParam);

} // namespace platform
