/*
 * Keeps the metrics in a map filled with the classic values for 1024 x 768, which the setters
 * overwrite; an index not in the map reads as 0.
 */
#include "fakes/FakeSystemMetrics.h"

namespace platform
{

FakeSystemMetrics::FakeSystemMetrics() : m_workArea(0, 0, 1024, 768)
{
    for (int index : {sm::SM_CXSCREEN, sm::SM_CYSCREEN, sm::SM_CXVSCROLL, sm::SM_CYHSCROLL,
                      sm::SM_CYCAPTION, sm::SM_CXBORDER, sm::SM_CYBORDER, sm::SM_SWAPBUTTON,
                      sm::SM_CXFRAME, sm::SM_CYFRAME, sm::SM_CXDOUBLECLK, sm::SM_CYDOUBLECLK})
        m_values[index] = classicSystemMetric(index, 1024, 768);
}

int FakeSystemMetrics::GetSystemMetrics(int index) const
{
    const auto it = m_values.find(index);
    return it == m_values.end() ? 0 : it->second;
}

void FakeSystemMetrics::setScreenSize(int width, int height)
{
    // Compared before the new size is stored. A work area of 1024 x 740 on the 1024 x 768 screen
    // is not the whole and stays.
    const QRect whole(0, 0, GetSystemMetrics(sm::SM_CXSCREEN), GetSystemMetrics(sm::SM_CYSCREEN));
    if (m_workArea == whole) m_workArea = QRect(0, 0, width, height);
    m_values[sm::SM_CXSCREEN] = width;
    m_values[sm::SM_CYSCREEN] = height;
}

} // namespace platform
