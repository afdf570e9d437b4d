/*
 * Turns away an invalid or empty address itself and leaves the rest to QDesktopServices.
 */
#include "platform/desktop/UrlOpenerDesktop.h"

#include <QDesktopServices>

namespace platform
{

bool UrlOpenerDesktop::openUrl(const QUrl& url)
{
    if (!url.isValid()) return false;
    return QDesktopServices::openUrl(url);
}

} // namespace platform
