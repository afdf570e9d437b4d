#pragma once

#include <QApplication>
#include <functional>

// The application object. Its notify() is the one place where an exception that ends an event
// handler is caught and shown in an error box, so none crosses the event loop.
class TApplication : public QApplication
{
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows an exception's message; without a handler a plain error box is used.
    static void setExceptionHandler(std::function<void(const QString&)> handler);
    static void showException(const QString& message);
};

// The classic desktop look: the "Windows" style and the grey 3-D palette.
void ApplyClassicLook(QApplication& app);
// And its font, MS Sans Serif or its metric-compatible substitute; once, the first call. The
// start gives it once the start-up tuning is over; a box shown before that asks for it first.
void ApplyClassicFont();
