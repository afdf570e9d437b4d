#pragma once

#include <QRect>
#include <map>

namespace platform
{

// GetSystemMetrics indices, numbered as the window system numbers them.
namespace sm
{
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_SWAPBUTTON = 23;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
} // namespace sm

// Sizes of the window system's elements and the screen (GetSystemMetrics, SystemParametersInfo).
// The application bar draws its own frame and caption with these, so the geometry holds to the
// pixel on every desktop.
class SystemMetrics
{
public:
    SystemMetrics() = default;
    SystemMetrics(const SystemMetrics&) = delete;
    SystemMetrics& operator=(const SystemMetrics&) = delete;
    virtual ~SystemMetrics() = default;

    // The metric at index (sm::SM_...); 0 for an index this system does not know, as
    // GetSystemMetrics answers.
    virtual int GetSystemMetrics(int index) const = 0;
    // SPI_GETDRAGFULLWINDOWS: whether windows show their contents while moved.
    virtual bool DragFullWindows() const = 0;
    // SPI_GETWORKAREA: the primary screen less what the desktop's panels and docks reserve
    // (QRect with its usual inclusive right/bottom).
    virtual QRect WorkArea() const = 0;
};

// The system's metrics: the classic values at 96 dpi, the size and available geometry of the
// primary screen (1024 x 768 when there is no screen yet).
SystemMetrics& systemMetrics();

// The classic metric at index for a screen of the given size; 0 for an unknown index.
int classicSystemMetric(int index, int screenWidth, int screenHeight);

} // namespace platform
