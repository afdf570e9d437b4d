// A copy of the program reduced to its single-instance guard, for tests that need a second
// process: one that holds the lock (and can be killed), one that knocks, one that only connects.
//
//   hold <exe> [listenDelayMs]   take the lock, listen (after the delay), report activations
//   activate <exe> <timeoutMs>   take the lock; as a second copy, ask the first to come forward
//   send <exe> <timeoutMs> <line> take the lock; as a second copy, send line (a newline added)
//                                and report the reply line, or "no reply"
//   connect <socketPath>         try to reach a socket, report whether it could
#include "platform/session/SingleInstanceLocal.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QTextStream>
#include <QTimer>

using platform::SingleInstance;
using platform::SingleInstanceLocal;

namespace
{

void say(const QString& line)
{
    QTextStream(stdout) << line << Qt::endl;
}

QString roleText(SingleInstance::Role role)
{
    return role == SingleInstance::Role::First ? QStringLiteral("first") : QStringLiteral("second");
}

} // namespace

// A second copy knocks before any application object exists, as the program's main() does.
static int knock(const QStringList& args)
{
    SingleInstanceLocal guard;
    const SingleInstance::Role role = guard.acquire(args.at(1));
    say(roleText(role));
    if (role == SingleInstance::Role::Second && args.size() > 2)
        say(guard.requestActivation(args.at(2).toInt()) ? QStringLiteral("delivered")
                                                        : QStringLiteral("failed"));
    return 0;
}

static int send(const QStringList& args)
{
    if (args.size() < 4) return 2;
    SingleInstanceLocal guard;
    const SingleInstance::Role role = guard.acquire(args.at(1));
    say(roleText(role));
    const std::optional<QByteArray> reply =
        guard.sendRequest(args.at(3).toUtf8() + '\n', args.at(2).toInt());
    say(reply ? QString::fromUtf8(reply->chopped(1)) : QStringLiteral("no reply"));
    return 0;
}

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    if (args.size() < 2) return 2;
    const QString mode = args.at(0);
    if (mode == QLatin1String("activate")) return knock(args);
    if (mode == QLatin1String("send")) return send(args);

    QCoreApplication app(argc, argv);

    if (mode == QLatin1String("connect")) {
        QLocalSocket socket;
        socket.connectToServer(args.at(1));
        say(socket.waitForConnected(2000) ? QStringLiteral("connected")
                                          : QStringLiteral("refused"));
        return 0;
    }

    SingleInstanceLocal guard;
    const SingleInstance::Role role = guard.acquire(args.at(1));
    say(roleText(role));

    if (mode != QLatin1String("hold") || role != SingleInstance::Role::First) return 1;

    say(QStringLiteral("locked"));
    QObject::connect(&guard, &SingleInstance::activationRequested,
                     [] { say(QStringLiteral("activated")); });
    const int delay = args.size() > 2 ? args.at(2).toInt() : 0;
    QTimer::singleShot(delay, &guard, [&guard] {
        say(guard.listen() ? QStringLiteral("listening") : QStringLiteral("listen failed"));
    });
    return app.exec();
}
