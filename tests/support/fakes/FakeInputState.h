#pragma once

#include "platform/shell/InputState.h"

#include <QPoint>
#include <set>

namespace platform
{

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
