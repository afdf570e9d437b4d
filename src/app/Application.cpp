/*
 * Application object that turns exceptions escaping from event handlers into messages, plus the
 * helpers that set the classic style, palette and font. notify catches and showException reports,
 * through the installed handler or else a message box.
 */
#include "app/Application.h"
#include "platform/core/StandardStreams.h"

#include "controls/Color.h"
#include "controls/Fonts.h"
#include "platform/core/Exception.h"

#include <QFont>
#include <QMessageBox>
#include <QPalette>
#include <QStyleFactory>

namespace
{
// A function-local static is built on first use, so it does not depend on the initialization order
// of other globals.
std::function<void(const QString&)>& handler()
{
    static std::function<void(const QString&)> h;
    return h;
}
} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void TApplication::setExceptionHandler(std::function<void(const QString&)> h)
{
    handler() = std::move(h);
}

void TApplication::showException(const QString& message)
{
    // An empty function counts as no handler, so setting one brings the message box back.
    if (handler()) {
        handler()(message);
        return;
    }
    QString text = message;
    if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    QMessageBox::critical(nullptr, QStringLiteral("WAVEDECK"), text);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Exception& e) {
        showException(e.message());
    } catch (const std::exception& e) {
        showException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        platform::sayLine(QStringLiteral("unknown exception in an event handler"));
    }
    // The event counts as not handled, and the event loop goes on.
    return false;
}

void ApplyClassicLook(QApplication& app)
{
    // create() returns null for a style that is not available; the current style then stays.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) app.setStyle(style);

    app.setPalette(ClassicPalette());
}

void ApplyClassicFont()
{
    // The initializer runs once, so later calls leave the font alone.
    static const bool applied = [] {
        QFont f(SansSerifFamily());
        f.setPixelSize(11);
        QApplication::setFont(f);
        return true;
    }();
    Q_UNUSED(applied);
}
