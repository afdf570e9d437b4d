// wd-kernel-card: drives the card through the program's own card path inside the test guest,
// and prints what the protocol table expects, so the host can compare the two.
//
//   wd-kernel-card expect OP...        each OP's bytes as the protocol table writes them
//   wd-kernel-card select MODE OP...   the card the program would choose for WAVEDECK_CARD=MODE
//   wd-kernel-card helper OP...        the port helper beside this program, started directly
//   wd-kernel-card filtered OP...      the helper's test build that breaks out of its filter
//
// OP: on, off, up, down, tune=MHz, port=ADDRESS (decimal). Each OP's result is one line.
#include "platform/card/CardSelection.h"
#include "platform/card/HelperCardLink.h"
#include "platform/card/HelperDiagnosis.h"
#include "platform/card/PortPrimitive.h"
#include "platform/core/Clock.h"
#include "porthelper/protocol/CardProtocol.h"
#include "tuner/Tuner.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTextStream>
#include <optional>

namespace
{

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

std::optional<wdport::CardOperation> operationOf(const QString& op)
{
    using Kind = wdport::CardOperation::Kind;
    if (op == QLatin1String("on")) return wdport::CardOperation{Kind::PowerOn};
    if (op == QLatin1String("off")) return wdport::CardOperation{Kind::PowerOff};
    if (op == QLatin1String("up")) return wdport::CardOperation{Kind::VolumeUp};
    if (op == QLatin1String("down")) return wdport::CardOperation{Kind::VolumeDown};
    if (op.startsWith(QLatin1String("tune="))) {
        bool ok = false;
        const double mhz = op.mid(5).toDouble(&ok);
        if (ok) return wdport::CardOperation::tune(FrequencyWord(mhz));
    }
    return std::nullopt;
}

int expect(const QStringList& ops)
{
    for (const QString& op : ops) {
        const auto operation = operationOf(op);
        if (!operation) {
            out() << "bad operation " << op << Qt::endl;
            return 2;
        }
        QStringList bytes;
        for (const wdport::CardStep& s : wdport::cardSteps(*operation))
            if (s.kind == wdport::CardStep::Kind::Out)
                bytes << QStringLiteral("%1").arg(s.value, 2, 16, QLatin1Char('0'));
        out() << op << ' ' << bytes.join(QLatin1Char(' ')) << Qt::endl;
    }
    return 0;
}

// The helper's own view of its privileges, read while it holds the port.
void reportHelper(const platform::HelperCardLink& link)
{
    const pid_t pid = link.helperPid();
    out() << "helper-pid " << pid << Qt::endl;
    const QStringList lines = readFile(QStringLiteral("/proc/%1/status").arg(pid)).split('\n');
    for (const QString& line : lines)
        for (const char* key : {"Uid:", "CapInh:", "CapPrm:", "CapEff:", "CapBnd:", "CapAmb:",
                                "NoNewPrivs:", "Seccomp:"})
            if (line.startsWith(QLatin1String(key)))
                out() << "helper-" << line.simplified() << Qt::endl;
}

int drive(platform::CardLink& link, const QStringList& ops)
{
    TTuner tuner(link);
    for (const QString& op : ops) {
        if (op.startsWith(QLatin1String("port="))) {
            tuner.setPort(quint16(op.mid(5).toUInt()));
            out() << op << Qt::endl;
        } else if (op == QLatin1String("on") || op == QLatin1String("off")) {
            tuner.SetOn(op == QLatin1String("on"));
            out() << op << Qt::endl;
        } else if (op == QLatin1String("up")) {
            tuner.VolumeUp();
            out() << op << Qt::endl;
        } else if (op == QLatin1String("down")) {
            tuner.VolumeDown();
            out() << op << Qt::endl;
        } else if (op.startsWith(QLatin1String("tune="))) {
            const bool stereo = tuner.TuneAndSense(op.mid(5).toDouble());
            out() << op << " stereo=" << (stereo ? 1 : 0) << Qt::endl;
        } else {
            out() << "bad operation " << op << Qt::endl;
            return 2;
        }
        if (auto* helper = dynamic_cast<platform::HelperCardLink*>(&link);
            helper && op == ops.first())
            reportHelper(*helper);
    }
    return 0;
}

int select(const QString& mode, const QStringList& ops)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("WAVEDECK_CARD"), mode);
    platform::CardChoice card =
        platform::selectCard(platform::readCardEnvironment(env), platform::systemClock(),
                             platform::machinePortPrimitive(), readFile("/proc/ioports"));
    if (!card.link) {
        out() << "error " << card.error << Qt::endl;
        return 3;
    }
    out() << "announcement " << card.announcement << Qt::endl;
    return drive(*card.link, ops);
}

int helper(const QStringList& ops)
{
    const QString path = platform::locatePortHelper();
    platform::HelperProcess::Start start;
    auto link = platform::HelperCardLink::start(path, platform::systemClock(), TTuner::kDefaultPort,
                                                &start);
    if (!link) {
        const auto e = platform::explainHelperFailure(start, platform::probeHelperFacts(path),
                                                      TTuner::kDefaultPort);
        out() << "refused " << e.reason << " | " << e.fix << Qt::endl;
        return 3;
    }
    out() << "announcement " << link->describe() << Qt::endl;
    return drive(*link, ops);
}

// The helper's test build that makes a call outside its filter at the first write: the program
// must lose the card once and leave it alone.
int filtered(const QStringList& ops)
{
    const QString path = QStringLiteral("/opt/wd/wavedeck-port-fake");
    auto link =
        platform::HelperCardLink::start(path, platform::systemClock(), TTuner::kDefaultPort,
                                        nullptr, {QStringLiteral("WDPORT_FAKE_FORBIDDEN_CALL=1")});
    if (!link) {
        out() << "refused" << Qt::endl;
        return 3;
    }
    const pid_t first = link->helperPid();
    const int result = drive(*link, ops);
    out() << "helper-restarted " << (link->helperPid() != -1 && link->helperPid() != first ? 1 : 0)
          << Qt::endl;
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    if (command == QLatin1String("expect")) return expect(args);
    if (command == QLatin1String("select") && !args.isEmpty()) {
        const QString mode = args.takeFirst();
        return select(mode, args);
    }
    if (command == QLatin1String("helper")) return helper(args);
    if (command == QLatin1String("filtered")) return filtered(args);
    out() << "usage: wd-kernel-card expect|select MODE|helper OP...|filtered OP..." << Qt::endl;
    return 2;
}
