/*
 * Tests two URL openers behind the same openUrl call. The desktop one runs through
 * QDesktopServices into a handler registered for a private scheme, so the address can be checked
 * without starting a browser. The fake one is asked directly and must record each request and
 * return the result it was last told to give.
 */
#include "fakes/UrlOpenerFake.h"
#include "platform/desktop/UrlOpenerDesktop.h"

#include <QDesktopServices>
#include <QTest>

using platform::UrlOpenerDesktop;
using platform::UrlOpenerFake;

// Stands in for the browser: the desktop hands it the addresses of its scheme.
class SchemeHandler : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> received;

public slots:
    void open(const QUrl& url) { received.append(url); }
};

class TestUrlOpener : public QObject
{
    Q_OBJECT

private slots:
    void desktopHandsAddressToHandler();
    void fakeRecordsAndAnswersAsTold();
};

void TestUrlOpener::desktopHandsAddressToHandler()
{
    SchemeHandler handler;
    // The registration is process-wide and names the slot as a string, so open must stay a slot
    // taking a QUrl.
    QDesktopServices::setUrlHandler(QStringLiteral("wavedeck-test"), &handler, "open");
    const QUrl page(QStringLiteral("wavedeck-test://zyn.example.org/wavedeck/"));

    UrlOpenerDesktop opener;
    QVERIFY(opener.openUrl(page));
    QCOMPARE(handler.received, QList<QUrl>({page}));
    QVERIFY(!opener.openUrl(QUrl()));
    // The empty address was refused before it reached the handler, so the count stays at 1.
    QCOMPARE(handler.received.size(), 1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("wavedeck-test"));
}

void TestUrlOpener::fakeRecordsAndAnswersAsTold()
{
    UrlOpenerFake opener;
    const QUrl page(QStringLiteral("https://zyn.example.org/wavedeck/"));
    QVERIFY(opener.openUrl(page));
    opener.setResult(false);
    QVERIFY(!opener.openUrl(page));
    // The refused request is recorded too, hence page twice.
    QCOMPARE(opener.requestedUrls(), QList<QUrl>({page, page}));
}

QTEST_MAIN(TestUrlOpener)
#include "tst_urlopener.moc"
