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
    // GetMessagePos: the pointer position, in screen pixels, of the event being handled.
    virtual QPoint MessagePos() const = 0;
    // GetActiveWindow: the program's window that has the keyboard focus, nullptr if none.
    virtual QWidget* ActiveWindow() const = 0;
};

// The state as the GUI toolkit knows it.
InputState& inputState();

// Input state that a test sets: all keys up, pointer at (0, 0), no active window.
class FakeInputState : public InputState
{
public:
    bool KeyDown(int vk) const override { return m_down.count(vk) != 0; }
    bool AsyncKeyDown(int vk) const override { return m_down.count(vk) != 0; }
    QPoint MessagePos() const override { return m_pos; }
    QWidget* ActiveWindow() const override { return m_active; }

    void setKeyDown(int vk, bool down)
    {
        if (down)
            m_down.insert(vk);
        else
            m_down.erase(vk);
    }
    void setMessagePos(QPoint pos) { m_pos = pos; }
    void setActiveWindow(QWidget* window) { m_active = window; }

private:
    std::set<int> m_down;
    QPoint m_pos;
    QWidget* m_active = nullptr;
};

} // namespace platform
