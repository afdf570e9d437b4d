#pragma once

#include "appbar/form/AppBar.h"

#include <QString>

namespace platform
{
class CardLink;
class Clock;
class MemoryInfo;
class SettingsBacking;
class TrayIcon;
class UrlOpener;
} // namespace platform
class TDialogs;

// Every service of the system that the main window uses, handed in by main() or by a test.
struct TMainServices {
    platform::CardLink& card;
    platform::Clock& clock;
    platform::SettingsBacking& settings;
    TAppBarServices bar;
    platform::TrayIcon& tray;
    platform::UrlOpener& url;
    platform::MemoryInfo& memory;
    TDialogs& dialogs;
    QString productUrl;
    // Tests drive the periodic tick themselves.
    bool startTimer = true;
};
