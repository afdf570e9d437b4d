// WAVEDECK: a radio card's front panel on the desktop.
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/Dialogs.h"
#include "app/MainIcon.h"
#include "app/frm_Main.h"
#include "platform/card/CardSelection.h"
#include "platform/card/PortPrimitive.h"
#include "platform/core/Clock.h"
#include "platform/desktop/MemoryInfo.h"
#include "platform/desktop/TrayIcon.h"
#include "platform/desktop/UrlOpener.h"
#include "platform/session/SingleInstance.h"
#include "platform/session/TerminationSignals.h"
#include "platform/settings/JsonFileBacking.h"
#include "platform/shell/InputState.h"
#include "platform/shell/Shell.h"
#include "platform/shell/SystemMetrics.h"
#include "tuner/Tuner.h"

#include <QDBusConnection>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <iostream>
#include <thread>

#ifndef WAVEDECK_PRODUCT_URL
#define WAVEDECK_PRODUCT_URL ""
#endif

namespace
{

QString readIoports()
{
    QFile f(QStringLiteral("/proc/ioports"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

void say(const QString& line)
{
    std::cerr << "WAVEDECK: " << line.toStdString() << std::endl;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TCommandLine command = ParseCommandLine(arguments, QStringLiteral(WAVEDECK_VERSION));
    if (command.action == TCommandLine::Action::PrintAndExit) {
        std::cout << command.output.toStdString();
        return 0;
    }
    if (command.action == TCommandLine::Action::UsageError) {
        std::cerr << command.output.toStdString();
        return 2;
    }

    TApplication app(argc, argv);
    TApplication::setApplicationName(QStringLiteral("wavedeck"));
    TApplication::setApplicationDisplayName(QStringLiteral("WAVEDECK"));
    TApplication::setApplicationVersion(QStringLiteral(WAVEDECK_VERSION));
    TApplication::setDesktopFileName(QStringLiteral("wavedeck"));

    // One running copy per executable: a second one only brings the first to the front.
    auto instance = platform::createSingleInstance();
    const QString exeName = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    if (instance->acquire(exeName) == platform::SingleInstance::Role::Second) {
        instance->requestActivation(2000);
        return 0;
    }
    if (!instance->errorString().isEmpty()) say(instance->errorString());

    // The accessibility bridge asks for the session bus when the first widget gets its text,
    // and waits for it. Connected meanwhile, while the fonts load, it is there by then.
    const std::jthread sessionBus([] { QDBusConnection::sessionBus(); });

    ApplyClassicLook(app);
    TApplication::setWindowIcon(MainIcon());

    platform::CardEnvironment env =
        platform::readCardEnvironment(QProcessEnvironment::systemEnvironment());
    for (const QString& w : env.warnings)
        say(w);
    platform::Clock& clock = platform::systemClock();
    platform::CardChoice card =
        platform::selectCard(env, clock, platform::machinePortPrimitive(), readIoports());
    if (!card.link) {
        say(card.error);
        return 1;
    }
    say(card.announcement);

    platform::JsonFileBacking settings(platform::JsonFileBacking::defaultConfigRoot(), clock);
    // The desktop's application-bar protocol, or the simulated one where docking is not possible.
    QString shellNote;
    std::unique_ptr<platform::Shell> shell = platform::createShell(&shellNote);
    if (!shellNote.isEmpty()) say(shellNote);
    TAppBarServices bar = DefaultAppBarServices(shell.get());
    bar.messageBox = [](QWidget* parent, const QString& caption, const QString& text) {
        systemDialogs().Message(parent, caption, text, TDialogs::Icon::Information);
    };
    auto tray = platform::createTrayIcon();
    auto url = platform::createUrlOpener();
    auto memory = platform::createMemoryInfo();
    TMainServices services{[&card] { return std::make_unique<TTuner>(*card.link); },
                           clock,
                           settings,
                           bar,
                           *tray,
                           *url,
                           *memory,
                           systemDialogs(),
                           QStringLiteral(WAVEDECK_PRODUCT_URL)};

    TfrmMain frmMain(services);
    TApplication::setExceptionHandler([&frmMain](const QString& m) { frmMain.ShowException(m); });
    QObject::connect(instance.get(), &platform::SingleInstance::activationRequested, &frmMain,
                     &TfrmMain::BringToFront);
    if (!instance->listen()) say(instance->errorString());
    TTerminationSignals termination;
    QObject::connect(&termination, &TTerminationSignals::terminationRequested, &frmMain,
                     &TfrmMain::close);
    frmMain.show();
    const int rc = app.exec();
    TApplication::setExceptionHandler({});
    return rc;
}
