/*
 * Hands out the desktop opener as a UrlOpener that the caller owns.
 */
#include "platform/UrlOpener.h"

#include "platform/UrlOpenerDesktop.h"

namespace platform
{

std::unique_ptr<UrlOpener> createUrlOpener()
{
    return std::make_unique<UrlOpenerDesktop>();
}

} // namespace platform
