// A bare application bar for the end-to-end tests: a TAppBar configured as the radio's front
// panel is (770 x 67 floating, 49 pixels thick docked, top, bottom and floating allowed), with a
// click-through panel, a read-out and a lamp button on it, on the shell the session offers.
//
// Commands, one per line on stdin: "dock top", "dock bottom", "float", "autohide 0|1",
// "ontop 0|1", "quit". It reports on stdout: "ready <window id>" once the bar is shown and its
// first end-of-move pass has run, "edge <ordinal>" after each application of an edge,
// "message <text>" for a message box, "fullscreen 0|1" for the shell's full-screen reports,
// "active 0|1" when the bar loses or gains the keyboard focus, "key <text>" for a key typed.
// "window <id>" when the native window is made anew. stderr gets the shell's choice.
// Commands given as arguments run right after the show, while the window manager may be taking
// the window on (as for a bar docked by a command in its first moments).
#include "appbar/form/AppBar.h"
#include "appbar/form/ZYNPanel.h"
#include "controls/LCD_Lab.h"
#include "controls/Stereo.h"
#include "platform/shell/Shell.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <iostream>
#include <unistd.h>

namespace
{

void report(const QString& line)
{
    std::cout << line.toStdString() << std::endl;
}

class ProbeBar : public TAppBar
{
public:
    explicit ProbeBar(const TAppBarServices& services) : TAppBar(services)
    {
        setWindowTitle(QStringLiteral("WAVEDECK probe"));
        auto* layout = new QHBoxLayout(ClientArea());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* panel = new TZYNPanel(ClientArea());
        layout->addWidget(panel);

        auto* lamp = new TStereoButton(panel);
        lamp->setGeometry(8, 12, 23, 17);
        lamp->setOnColor(clLime);
        lamp->setOffColor(clMaroon);
        lamp->setIsOn(true);
        auto* readOut = new TLCDLabel(panel);
        readOut->setTextLength(7);
        readOut->setPixelOn(clLime);
        readOut->setGeometry(200, 4, 150, 33);
        readOut->setCaption(QStringLiteral("101.100"));

        setLeft(10);
        setTop(10);
        CreateBarWindow();
        setMinWidth(770);
        setMaxWidth(770);
        setMinHeight(67);
        setMaxHeight(67);
        setHorzSizeInc(0);
        setVertSizeInc(0);
        SetDockSizes({49, 49, 49, 49});
        setFlags(
            {TAppBarFlag::abfAllowTop, TAppBarFlag::abfAllowBottom, TAppBarFlag::abfAllowFloat});
        ApplyEdge(TAppBarEdge::abeFloat);
    }

    void Command(const QString& line)
    {
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        const QString verb = words.value(0);
        const bool on = words.value(1) == QLatin1String("1");
        if (verb == QLatin1String("dock"))
            ApplyEdge(words.value(1) == QLatin1String("bottom") ? TAppBarEdge::abeBottom
                                                                : TAppBarEdge::abeTop);
        else if (verb == QLatin1String("float"))
            ApplyEdge(TAppBarEdge::abeFloat);
        else if (verb == QLatin1String("autohide")) {
            setAutoHide(on);
            ReapplyEdge();
        } else if (verb == QLatin1String("ontop")) {
            setAlwaysOnTop(on);
            ReapplyEdge();
        } else if (verb == QLatin1String("recreate")) {
            // As a change of window flags does it in some toolkit versions.
            hide();
            destroy(true, false);
            create();
            show();
        } else if (verb == QLatin1String("quit"))
            close();
    }

protected:
    void EdgeChanged(bool DuringMove, TAppBarEdge NewEdge) override
    {
        TAppBar::EdgeChanged(DuringMove, NewEdge);
        if (!DuringMove) report(QStringLiteral("edge %1").arg(int(NewEdge)));
    }
    void FullScreenAppChanged(bool Open) override
    {
        report(QStringLiteral("fullscreen %1").arg(Open ? 1 : 0));
        TAppBar::FullScreenAppChanged(Open);
    }
    void changeEvent(QEvent* event) override
    {
        TAppBar::changeEvent(event);
        if (event->type() == QEvent::ActivationChange)
            report(QStringLiteral("active %1").arg(isActiveWindow() ? 1 : 0));
    }
    bool event(QEvent* event) override
    {
        const bool done = TAppBar::event(event);
        if (event->type() == QEvent::WinIdChange && windowHandle())
            report(QStringLiteral("window %1").arg(windowHandle()->winId()));
        return done;
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        report(QStringLiteral("key ") + event->text());
    }
    void closeEvent(QCloseEvent* event) override
    {
        DestroyBarWindow();
        TAppBar::closeEvent(event);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString why;
    const std::unique_ptr<platform::Shell> shell = platform::createShell(&why);
    std::cerr << why.toStdString() << std::endl;

    TAppBarServices services = DefaultAppBarServices(shell.get());
    services.messageBox = [](QWidget*, const QString&, const QString& text) {
        report(
            QStringLiteral("message ") +
            QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r')));
    };
    ProbeBar bar(services);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &bar, [&] {
        char chunk[256];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            input.setEnabled(false);
            bar.close();
            return;
        }
        pending.append(chunk, qsizetype(n));
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            bar.Command(QString::fromUtf8(pending.left(end)));
            pending.remove(0, end + 1);
        }
    });

    bar.show();
    for (const QString& command : app.arguments().mid(1))
        bar.Command(command);
    // After the posted end-of-move pass, which the show's events come before.
    QTimer::singleShot(0, &bar,
                       [&bar] { report(QStringLiteral("ready %1").arg(bar.BarHandle())); });
    return app.exec();
}
