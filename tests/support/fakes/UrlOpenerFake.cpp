/*
 * Notes each address, then gives back the preset answer.
 */
#include "fakes/UrlOpenerFake.h"

namespace platform
{

bool UrlOpenerFake::openUrl(const QUrl& url)
{
    m_urls.append(url);
    return m_result;
}

} // namespace platform
