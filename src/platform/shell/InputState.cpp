#include "platform/shell/InputState.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>
#include <algorithm>

namespace platform
{

namespace
{

bool modifierDown(Qt::KeyboardModifiers mods, int key)
{
    switch (key) {
    case vk::VK_SHIFT:
        return mods.testFlag(Qt::ShiftModifier);
    case vk::VK_CONTROL:
        return mods.testFlag(Qt::ControlModifier);
    case vk::VK_MENU:
        return mods.testFlag(Qt::AltModifier);
    default:
        return false;
    }
}

// Where the pointer is said to be when the toolkit cannot know.
constexpr QPoint OutsideEveryScreen(-30000, -30000);

class ToolkitInputState : public InputState
{
public:
    bool KeyDown(int key) const override
    {
        // The modifiers of the event being handled, as GetKeyState reports the state at the
        // time of the current message.
        return modifierDown(QGuiApplication::keyboardModifiers(), key);
    }
    bool AsyncKeyDown(int key) const override
    {
        switch (key) {
        case vk::VK_LBUTTON:
            return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
        case vk::VK_RBUTTON:
            return QGuiApplication::mouseButtons().testFlag(Qt::RightButton);
        case vk::VK_MBUTTON:
            return QGuiApplication::mouseButtons().testFlag(Qt::MiddleButton);
        default:
            return modifierDown(QGuiApplication::queryKeyboardModifiers(), key);
        }
    }
    QPoint MessagePos() const override
    {
        // A Wayland client learns where the pointer is only while it is over one of its own
        // windows; the last position seen there would keep an auto-hide bar shown for ever.
        if (QGuiApplication::platformName() == QLatin1String("wayland")) {
            const QWidgetList windows = QApplication::topLevelWidgets();
            const bool over = std::any_of(windows.begin(), windows.end(), [](const QWidget* w) {
                return w->isVisible() && w->underMouse();
            });
            if (!over) return OutsideEveryScreen;
        }
        return QCursor::pos();
    }
    QWidget* ActiveWindow() const override { return QApplication::activeWindow(); }
};

} // namespace

InputState& inputState()
{
    static ToolkitInputState state;
    return state;
}

} // namespace platform
