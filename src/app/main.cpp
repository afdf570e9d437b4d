// WAVEDECK: a radio card's front panel on the desktop.
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/Dialogs.h"
#include "app/MainIconPixels.h"
#include "app/StopAwareDialogs.h"
#include "app/Translations.h"
#include "app/frm_Main.h"
#include "platform/audio/SoundLoop.h"
#include "platform/audio/SoundModule.h"
#include "platform/audio/SoundRoute.h"
#include "platform/audio/SysfsTree.h"
#include "platform/card/CardSelection.h"
#include "platform/card/PortPrimitive.h"
#include "platform/core/Clock.h"
#include "platform/core/ModuleLoader.h"
#include "platform/core/StandardStreams.h"
#include "platform/dbus/MediaPlayerBus.h"
#include "platform/desktop/MemoryInfo.h"
#include "platform/desktop/TrayIcon.h"
#include "platform/desktop/UrlOpener.h"
#include "platform/session/DisplayProbe.h"
#include "platform/session/SingleInstance.h"
#include "platform/session/TerminationSignals.h"
#include "platform/settings/JsonFileBacking.h"
#include "platform/shell/InputState.h"
#include "platform/shell/Shell.h"
#include "platform/shell/SystemMetrics.h"
#include "platform/v4l2/V4l2Nodes.h"
#include "remote/MprisBridge.h"
#include "remote/RemoteClient.h"
#include "remote/window/MainRemote.h"
#include "tuner/SoundedTuner.h"
#include "tuner/Tuner.h"
#include "tuner/V4l2Tuner.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTimer>
#include <malloc.h>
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

// How long the start waits for a sound server to answer before it plays through ALSA.
constexpr int kSoundServerMs = 1500;

void say(const QString& line)
{
    platform::sayLine(line);
}

// The V4L2 radio env asks for or auto finds, with its sound where that comes as a capture
// device; said on stderr. Null otherwise: with WAVEDECK_CARD=v4l2 then required is set (the
// reason said), with auto a radio that exists but cannot be used is named in unusable.
std::unique_ptr<TTunerDevice> openV4l2Radio(const platform::CardEnvironment& env,
                                            platform::Clock& clock, QString& unusable,
                                            bool& required)
{
    if (env.mode != platform::CardMode::V4l2 && env.mode != platform::CardMode::Auto)
        return nullptr;
    TV4l2Tuner::TOpened opened =
        TV4l2Tuner::open(platform::machineV4l2Nodes(), clock, env.v4l2Path);
    if (opened.tuner) {
        // A stick's sound comes as a capture device: played while the radio plays.
        const platform::SoundRoute route =
            platform::findSoundRoute(platform::machineSysfs(), opened.tuner->path(),
                                     QProcessEnvironment::systemEnvironment());
        std::unique_ptr<TTunerDevice> radio;
        if (route.input.isEmpty()) {
            say(route.note);
            radio = std::move(opened.tuner);
        } else {
            // From the sound module, loaded only here. Through the user's sound server where
            // one runs: it holds the devices. Asked here, before the window, with a short
            // bound; later calls go on the loop's thread.
            QString note;
            auto loop =
                platform::loadSoundLoop(platform::ModuleLoader(platform::machineModuleLinker(),
                                                               platform::programModuleFolders()),
                                        opened.tuner->path(), route, kSoundServerMs, &note);
            if (!note.isEmpty()) say(note);
            if (loop)
                radio = std::make_unique<TSoundedTuner>(std::move(opened.tuner), std::move(loop));
            else
                radio = std::move(opened.tuner);
        }
        say(QStringLiteral("driving the ") + radio->Capabilities().description);
        return radio;
    }
    const QString why =
        opened.fix.isEmpty() ? opened.why : opened.why + QStringLiteral(". ") + opened.fix;
    if (env.mode == platform::CardMode::V4l2) {
        // The fix, where there is one, ends with its own full stop.
        say(QStringLiteral("WAVEDECK_CARD=%1, but no V4L2 radio can be driven: %2%3 Or use "
                           "WAVEDECK_CARD=simulated.")
                .arg(env.v4l2Path.isEmpty() ? QStringLiteral("v4l2")
                                            : QStringLiteral("v4l2:") + env.v4l2Path,
                     why, opened.fix.isEmpty() ? QStringLiteral(".") : QString()));
        required = true;
    } else if (opened.anyNode) {
        unusable = why;
    }
    return nullptr;
}

// Where this copy shows its window, as a later copy names it to the user.
QString displayName(const TCommandLine& command)
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return command.display.isEmpty() ? qEnvironmentVariable("DISPLAY") : command.display;
    if (platform == QLatin1String("wayland"))
        return qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    return platform;
}

} // namespace

int main(int argc, char** argv)
{
    // One malloc arena for every thread, set before the first: each thread that allocates would
    // otherwise get an arena of its own and keep its holes for the program's life. The start's
    // threads (the session bus's, the font database's) run while the GUI thread waits or does
    // little, and after the start no thread allocates often: measured, the resident memory after
    // the start is 150 KiB less, the start no slower.
    mallopt(M_ARENA_MAX, 1);

    // First of all: from here on a stop is kept, not fatal, whatever the start-up is doing.
    TTerminationSignals termination;

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TCommandLine command =
        ParseCommandLine(arguments, QStringLiteral(WAVEDECK_VERSION), QDir::currentPath());
    if (command.action == TCommandLine::Action::PrintAndExit) {
        platform::writeStandardOutput(command.output);
        return 0;
    }
    if (command.action == TCommandLine::Action::UsageError) {
        platform::writeStandardError(command.output);
        return 2;
    }

    // A command goes to the running copy, which needs no display here (a cron job has none).
    const QString exeName = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    // What answers the channel's commands once the window is there; it outlives the channel.
    TRemoteTarget* remoteTarget = nullptr;
    std::unique_ptr<platform::SingleInstance> instance;
    if (command.remote) {
        instance = platform::createSingleInstance();
        TRemoteOutcome outcome;
        if (instance->acquire(exeName) == platform::SingleInstance::Role::Second)
            outcome = RunRemoteCommand(*instance, *command.remote, command.json);
        else if (command.remote->verb == TRemoteVerb::Status)
            outcome = NoRunningCopy(instance->errorString());
        else
            outcome.exitStatus = -1; // none runs: this copy starts, then carries it out
        if (outcome.exitStatus >= 0) {
            platform::writeStandardOutput(outcome.out);
            platform::writeStandardError(outcome.err);
            return outcome.exitStatus;
        }
    }

    // The toolkit aborts on a display it cannot open; asked first, the user is told why.
    {
        const auto probe = platform::createDisplayProbe();
        const QString problem = platform::displayProblem(
            command.platform, command.display, QProcessEnvironment::systemEnvironment(), *probe);
        if (!problem.isEmpty()) {
            say(problem);
            return 1;
        }
    }
    // Until the window has read the settings there is nothing of this run to store.
    if (termination.requested()) return 0;

    // On X11 each flush through a shared-memory segment asks the server for a completion event,
    // which wakes Qt's event thread and then the GUI thread: two wake-ups more for every turn of
    // the clock's minute, the only repaint of an idle panel. Its few pixels go cheaper through
    // the socket. The user's own choice stands.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    // Takes Qt's own options out of the arguments.
    platform::prepareShell();
    TApplication app(argc, argv);
    // No display name: on X11 Qt would append it to every dialog's title.
    TApplication::setApplicationName(QStringLiteral("wavedeck"));
    TApplication::setApplicationVersion(QStringLiteral(WAVEDECK_VERSION));
    TApplication::setDesktopFileName(QStringLiteral("wavedeck"));
    InstallTranslations(app, QLocale::system());

    TStopAwareDialogs dialogs(systemDialogs());
    QPointer<TfrmMain> window;
    termination.watch();
    QObject::connect(&termination, &TTerminationSignals::terminationRequested, &app, [&] {
        dialogs.stop();
        // Queued: the window may be in its start-up, or in a handler whose box was just ended;
        // it closes once that is over.
        if (window)
            QMetaObject::invokeMethod(
                window, [&window] { window->close(); }, Qt::QueuedConnection);
    });

    // One running copy per executable: a second one only brings the first to the front.
    if (!instance) instance = platform::createSingleInstance();
    instance->setDisplayName(displayName(command));
    if (instance->acquire(exeName) == platform::SingleInstance::Role::Second) {
        if (termination.requested()) return 0;
        const bool raised = instance->requestActivation(2000);
        say(platform::secondCopyReport(instance->runningCopy(), raised));
        return raised ? 0 : 1;
    }
    if (!instance->errorString().isEmpty()) say(instance->errorString());
    // Listening before the window exists: a later copy is answered during the start-up too,
    // while one of its boxes waits for the user.
    const auto bringForward = [&window] {
        if (window) window->BringToFront();
        if (QWidget* box = QApplication::activeModalWidget()) {
            box->raise();
            box->activateWindow();
        }
    };
    QObject::connect(instance.get(), &platform::SingleInstance::activationRequested, &app,
                     bringForward);
    // Commands from later copies, carried out once the window is there to carry them out.
    instance->setRequestHandler(remote_wire::RequestPrefix(),
                                [&remoteTarget](const QByteArray& line) {
                                    if (remoteTarget) return remoteTarget->Answer(line);
                                    remote_wire::TReply reply;
                                    reply.kind = remote_wire::TReply::Kind::Failed;
                                    reply.error = QStringLiteral("the radio is still starting");
                                    return remote_wire::EncodeReply(reply);
                                });
    if (!instance->listen()) say(instance->errorString());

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
    // A V4L2 radio where one can be driven; else the port card, else the simulated one.
    QString noRadio;
    bool radioRequired = false;
    std::unique_ptr<TTunerDevice> radio = openV4l2Radio(env, clock, noRadio, radioRequired);
    if (!radio && radioRequired) return 1;
    platform::CardChoice card;
    if (!radio) {
        card = platform::selectCard(env, clock, platform::machinePortPrimitive(), readIoports());
        if (!card.link) {
            say(card.error);
            return 1;
        }
        say(noRadio.isEmpty()
                ? card.announcement
                : card.announcement +
                      QStringLiteral(" (the V4L2 radio cannot be used: %1)").arg(noRadio));
    }
    if (termination.requested()) return 0;

    platform::JsonFileBacking settings(platform::JsonFileBacking::defaultConfigRoot(), clock);
    // The desktop's application-bar protocol, or the simulated one where docking is not possible.
    QString shellNote;
    std::unique_ptr<platform::Shell> shell = platform::createShell(&shellNote);
    if (!shellNote.isEmpty()) say(shellNote);
    TAppBarServices bar = DefaultAppBarServices(shell.get());
    bar.messageBox = [&dialogs](QWidget* parent, const QString& caption, const QString& text) {
        dialogs.Message(parent, caption, text, TDialogs::Icon::Information);
    };
    auto tray = platform::createTrayIcon();
    auto url = platform::createUrlOpener();
    auto memory = platform::createMemoryInfo();
    TMainServices services{[&card, &radio]() -> std::unique_ptr<TTunerDevice> {
                               if (radio) return std::move(radio);
                               return std::make_unique<TTuner>(*card.link, card.rds);
                           },
                           clock,
                           settings,
                           bar,
                           *tray,
                           *url,
                           *memory,
                           dialogs,
                           QStringLiteral(WAVEDECK_PRODUCT_URL)};

    TfrmMain frmMain(services);
    ApplyClassicFont();
    window = &frmMain;
    TApplication::setExceptionHandler([&frmMain](const QString& m) { frmMain.ShowException(m); });
    const auto unsetHandler = qScopeGuard([] { TApplication::setExceptionHandler({}); });
    // A stop during the start-up (its boxes ended): the window's destruction runs the
    // shut-down, which stores the exit values.
    if (termination.requested()) return 0;

    TMainRemote remote(frmMain);
    remoteTarget = &remote;
    const auto unsetRemote = qScopeGuard([&remoteTarget] { remoteTarget = nullptr; });
    // Media keys and the desktop's media widgets, where the session has a bus.
    const std::unique_ptr<platform::MediaPlayerBus> mediaBus = platform::createMediaPlayerBus();
    TMprisBridge mpris(*mediaBus, remote);
    QObject::connect(mediaBus.get(), &platform::MediaPlayerBus::raiseRequested, &app, bringForward);
    // As the menu's Exit: queued, so that the bus's call is answered first.
    QObject::connect(
        mediaBus.get(), &platform::MediaPlayerBus::quitRequested, &frmMain,
        [&frmMain] { frmMain.btnCloseClick(); }, Qt::QueuedConnection);
    if (QString why; !mpris.Start(&why)) say(why);

    frmMain.show();
    // A command given to this copy because none ran: carried out once the loop runs.
    if (command.remote)
        QTimer::singleShot(0, &frmMain, [&remote, &command] {
            const remote_wire::TReply reply = remote.Execute(*command.remote);
            if (reply.kind != remote_wire::TReply::Kind::Ok) say(reply.error);
        });
    return app.exec();
}
