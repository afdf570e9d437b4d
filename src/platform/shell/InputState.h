#pragma once

#include <QPoint>
#include <set>

class QWidget;

namespace platform
{

// Virtual-key codes, numbered as the window system numbers them.
namespace vk
{
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
} // namespace vk

// The state of keys, mouse buttons and the pointer, and the active window (GetKeyState,
// GetAsyncKeyState, GetMessagePos, GetActiveWindow).
class InputState
{
public:
    InputState() = default;
    InputState(const InputState&) = delete;
    InputState& operator=(const InputState&) = delete;
    virtual ~InputState() = default;

    // GetKeyState's top bit: the key was down when the current input event happened. Only
    // VK_SHIFT, VK_CONTROL and VK_MENU are known; other keys report up.
    virtual bool KeyDown(int vk) const = 0;
    // GetAsyncKeyState's top bit: the key or button is down now (VK_LBUTTON, VK_RBUTTON,
    // VK_MBUTTON and the keys above).
    virtual bool AsyncKeyDown(int vk) const = 0;
    // GetMessagePos: the pointer position, in screen pixels, of the event being handled. On
    // Wayland, where a client sees the pointer only over its own windows, a point outside every
    // screen while it is over none of them.
    virtual QPoint MessagePos() const = 0;
    // GetActiveWindow: the program's window that has the keyboard focus, nullptr if none.
    virtual QWidget* ActiveWindow() const = 0;
};

// The state as the GUI toolkit knows it.
InputState& inputState();

} // namespace platform
