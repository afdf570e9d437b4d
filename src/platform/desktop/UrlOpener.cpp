/*
 * Binds the UrlOpener interface to the implementation that uses the desktop's handlers.
 */
#include "platform/desktop/UrlOpener.h"

#include "platform/desktop/UrlOpenerDesktop.h"

namespace platform
{

std::unique_ptr<UrlOpener> createUrlOpener()
{
    return std::make_unique<UrlOpenerDesktop>();
}

} // namespace platform
