#pragma once

#include "appbar/form/AppBar.h"
#include "tuner/TunerDevice.h"

#include <QString>
#include <functional>
#include <memory>

namespace platform
{
class Clock;
class MemoryInfo;
class SettingsBacking;
class TrayIcon;
class UrlOpener;
} // namespace platform
class TDialogs;

// Every service of the system that the main window uses, handed in by main() or by a test.
struct TMainServices {
    // The radio the window drives, made when the window starts.
    std::function<std::unique_ptr<TTunerDevice>()> createTuner;
    platform::Clock& clock;
    platform::SettingsBacking& settings;
    TAppBarServices bar;
    platform::TrayIcon& tray;
    platform::UrlOpener& url;
    platform::MemoryInfo& memory;
    TDialogs& dialogs;
    QString productUrl;
};
