#pragma once

#include "platform/shell/SystemMetrics.h"

#include <map>

namespace platform
{

// Metrics that a test sets; they start as the classic values on a 1024 x 768 screen whose work
// area is the whole screen, with full-window dragging on.
class FakeSystemMetrics : public SystemMetrics
{
public:
    FakeSystemMetrics();

    int GetSystemMetrics(int index) const override;
    bool DragFullWindows() const override { return m_dragFullWindows; }
    QRect WorkArea() const override { return m_workArea; }

    void setMetric(int index, int value) { m_values[index] = value; }
    // Sets SM_CXSCREEN and SM_CYSCREEN; the work area follows when it was the whole screen.
    void setScreenSize(int width, int height);
    void setDragFullWindows(bool on) { m_dragFullWindows = on; }
    void setWorkArea(const QRect& area) { m_workArea = area; }

private:
    std::map<int, int> m_values;
    bool m_dragFullWindows = true;
    QRect m_workArea;
};

} // namespace platform
