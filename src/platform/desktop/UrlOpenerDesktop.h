#pragma once

#include "platform/desktop/UrlOpener.h"

namespace platform
{

// Opens addresses through QDesktopServices (xdg-open on a Linux desktop).
class UrlOpenerDesktop final : public UrlOpener
{
public:
    bool openUrl(const QUrl& url) override;
};

} // namespace platform
