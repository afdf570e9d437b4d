#pragma once

#include "platform/desktop/UrlOpener.h"

#include <QList>

namespace platform
{

// Opens nothing: keeps every address asked for and answers with the result the test set
// (true unless told otherwise).
class UrlOpenerFake final : public UrlOpener
{
public:
    bool openUrl(const QUrl& url) override;

    void setResult(bool result) { m_result = result; }
    const QList<QUrl>& requestedUrls() const { return m_urls; }

private:
    QList<QUrl> m_urls;
    bool m_result = true;
};

} // namespace platform
