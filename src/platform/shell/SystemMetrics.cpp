/*
 * Answers queries about window-element sizes and the screen from a fixed table plus Qt's primary
 * screen. GetSystemMetrics reads the screen size afresh and passes it to classicSystemMetric,
 * which needs no application object. With no GUI application or no screen, a fixed size stands in.
 */
#include "platform/shell/SystemMetrics.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform
{

int classicSystemMetric(int index, int screenWidth, int screenHeight)
{
    switch (index) {
    case sm::SM_CXSCREEN:
        return screenWidth;
    case sm::SM_CYSCREEN:
        return screenHeight;
    case sm::SM_CXVSCROLL:
    case sm::SM_CYHSCROLL:
        return 16;
    case sm::SM_CYCAPTION:
        return 18;
    case sm::SM_CXBORDER:
    case sm::SM_CYBORDER:
        return 1;
    case sm::SM_SWAPBUTTON:
        return 0;
    case sm::SM_CXFRAME:
    case sm::SM_CYFRAME:
        return 4;
    case sm::SM_CXDOUBLECLK:
    case sm::SM_CYDOUBLECLK:
        return 4;
    // Unknown indices and SM_SWAPBUTTON both give 0, so a caller can't tell them apart by the
    // result.
    default:
        return 0;
    }
}

namespace
{

constexpr QSize kNoScreenSize(1024, 768);

class ScreenSystemMetrics : public SystemMetrics
{
public:
    int GetSystemMetrics(int index) const override
    {
        const QSize size = screenSize();
        return classicSystemMetric(index, size.width(), size.height());
    }
    bool DragFullWindows() const override { return true; }
    // The toolkit's view of the desktop; a bar that has a shell asks the shell instead.
    QRect WorkArea() const override
    {
        if (const QScreen* screen = primaryScreen()) return screen->availableGeometry();
        return QRect(QPoint(0, 0), kNoScreenSize);
    }

private:
    static QScreen* primaryScreen()
    {
        // The cast yields null when there is no application object or only a QCoreApplication, so
        // the screen is asked for only once a GUI application exists.
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                   ? QGuiApplication::primaryScreen()
                   : nullptr;
    }
    static QSize screenSize()
    {
        if (const QScreen* screen = primaryScreen()) return screen->geometry().size();
        return kNoScreenSize;
    }
};

} // namespace

SystemMetrics& systemMetrics()
{
    // Built on the first call and shared by later ones; it stores no sizes, so a screen change
    // needs no refresh.
    static ScreenSystemMetrics metrics;
    return metrics;
}

} // namespace platform
