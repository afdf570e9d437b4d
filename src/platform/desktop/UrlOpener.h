#pragma once

#include <QUrl>
#include <memory>

namespace platform
{

// Hands an address to the system's default handler for it (a web page to the default browser).
class UrlOpener
{
public:
    UrlOpener() = default;
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;
    virtual ~UrlOpener() = default;

    // Returns once the handler has been started, without waiting for it. false when the system
    // has no handler for the address or cannot start it (no desktop, no browser): nothing was
    // opened and the caller tells the user.
    virtual bool openUrl(const QUrl& url) = 0;
};

// The desktop's default handlers (QDesktopServices). Needs a QGuiApplication.
std::unique_ptr<UrlOpener> createUrlOpener();

} // namespace platform
