// What any client on the session bus may call on the media-player object: a run of calls to the
// adaptors' methods and writable properties, with typed arguments of any value, delivered as
// QtDBus delivers them (a method by its meta-call, a property by its write), through the bus
// object, the bridge and the radio's remote side to a scripted radio. The entry points are read
// off the adaptors themselves, so a method added later is fuzzed too, and one whose argument
// types or effect this file does not know stops the run. Whatever the values: a call reaches
// the radio only as the command its media key stands for (never a tuning, a preset, a scan or a
// file), a volume asked for lands on its step of 0..16 (not a number: nothing), and what the bus
// then shows stays in its ranges, with a track id that is an object path.
#include "FuzzSupport.h"

#include "fakes/RemoteTargetScript.h"
#include "platform/dbus/MprisPlayerAdaptor.h"
#include "platform/dbus/MprisRootAdaptor.h"
#include "platform/dbus/MprisSessionBus.h"
#include "remote/MprisBridge.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QList>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace
{

using platform::MprisSessionBus;

// The input, read front to back; past its end every value is zero.
class Input
{
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_at >= m_size; }
    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    template <typename T> T raw()
    {
        unsigned char b[sizeof(T)] = {};
        for (unsigned char& c : b)
            c = byte();
        T value;
        std::memcpy(&value, b, sizeof(T));
        return value;
    }
    QByteArray chunk()
    {
        QByteArray out;
        for (int n = byte(); n > 0 && !atEnd(); --n)
            out.append(char(byte()));
        return out;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// The bus delivers only valid object paths: one made of the input's bytes, element by element.
QDBusObjectPath objectPath(Input& in)
{
    static const char kChars[] = "ABCXYZabcxyz0123456789_";
    QString path;
    const QByteArray bytes = in.chunk();
    QString element;
    for (const char c : bytes) {
        if (c == '/' && !element.isEmpty()) {
            path += QLatin1Char('/') + element;
            element.clear();
        } else if (c != '/') {
            element += QLatin1Char(kChars[std::uint8_t(c) % (sizeof kChars - 1)]);
        }
    }
    if (!element.isEmpty()) path += QLatin1Char('/') + element;
    return QDBusObjectPath(path.isEmpty() ? QStringLiteral("/") : path);
}

// A value of the D-Bus type a parameter or property has; invalid for a type not made here.
QVariant argument(QMetaType type, Input& in)
{
    switch (type.id()) {
    case QMetaType::Bool:
        return bool(in.byte() & 1);
    case QMetaType::Int:
        return in.raw<qint32>();
    case QMetaType::UInt:
        return in.raw<quint32>();
    case QMetaType::LongLong:
        return in.raw<qlonglong>();
    case QMetaType::ULongLong:
        return in.raw<qulonglong>();
    case QMetaType::Double:
        // Any bit pattern: NaN, infinities, negative zero, subnormals and the huge ones.
        return in.raw<double>();
    case QMetaType::QString:
        // The bus carries valid UTF-8 only; broken bytes become what a client could send.
        return QString::fromUtf8(in.chunk());
    case QMetaType::QStringList: {
        QStringList list;
        for (int n = in.byte() % 8; n > 0; --n)
            list << QString::fromUtf8(in.chunk());
        return list;
    }
    default:
        break;
    }
    if (type == QMetaType::fromType<QDBusObjectPath>()) return QVariant::fromValue(objectPath(in));
    return QVariant();
}

// What a call may do to the radio: the commands of its media key, or nothing.
struct Effect {
    QList<TRemoteVerb> verbs; // exactly these, in order
    bool volume = false;      // steps up or down to the volume asked for
    bool raise = false;
    bool quit = false;
    bool pauseAtZero = false; // the verbs are a pause when the value is 0.0, else none
};

const std::map<QString, Effect>& effects()
{
    static const std::map<QString, Effect> table = {
        {QStringLiteral("org.mpris.MediaPlayer2.Player.Next"), {{TRemoteVerb::Next}}},
        {QStringLiteral("org.mpris.MediaPlayer2.Player.Previous"), {{TRemoteVerb::Previous}}},
        {QStringLiteral("org.mpris.MediaPlayer2.Player.Play"), {{TRemoteVerb::Unmute}}},
        {QStringLiteral("org.mpris.MediaPlayer2.Player.Pause"), {{TRemoteVerb::Mute}}},
        {QStringLiteral("org.mpris.MediaPlayer2.Player.Stop"), {{TRemoteVerb::Mute}}},
        {QStringLiteral("org.mpris.MediaPlayer2.Player.PlayPause"), {{TRemoteVerb::ToggleMute}}},
        // Live radio: nothing to seek in, no position, no address to open, one rate (0.0 is
        // a pause).
        {QStringLiteral("org.mpris.MediaPlayer2.Player.Seek"), {}},
        {QStringLiteral("org.mpris.MediaPlayer2.Player.SetPosition"), {}},
        {QStringLiteral("org.mpris.MediaPlayer2.Player.OpenUri"), {}},
        {QStringLiteral("org.mpris.MediaPlayer2.Player.Rate"), {{}, false, false, false, true}},
        {QStringLiteral("org.mpris.MediaPlayer2.Player.Volume"), {{}, true}},
        {QStringLiteral("org.mpris.MediaPlayer2.Raise"), {{}, false, true}},
        {QStringLiteral("org.mpris.MediaPlayer2.Quit"), {{}, false, false, true}},
    };
    return table;
}

// One method or writable property a client can reach, by its D-Bus name.
struct Entry {
    QString name; // interface.member
    QObject* adaptor = nullptr;
    QMetaMethod method;     // valid for a method
    QMetaProperty property; // valid for a property
};

std::vector<Entry> entriesOf(QObject* adaptor)
{
    const QMetaObject* mo = adaptor->metaObject();
    const QString interface =
        QString::fromLatin1(mo->classInfo(mo->indexOfClassInfo("D-Bus Interface")).value());
    std::vector<Entry> out;
    // QtDBus exports an adaptor's public slots and its properties; Set reaches the writable.
    for (int i = mo->methodOffset(); i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() != QMetaMethod::Slot || m.access() != QMetaMethod::Public) continue;
        out.push_back(
            {interface + QLatin1Char('.') + QString::fromLatin1(m.name()), adaptor, m, {}});
    }
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (!p.isWritable()) continue;
        out.push_back(
            {interface + QLatin1Char('.') + QString::fromLatin1(p.name()), adaptor, {}, p});
    }
    return out;
}

bool validObjectPath(const QString& path)
{
    if (path == QLatin1String("/")) return true;
    if (!path.startsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('/'))) return false;
    const QStringList elements = path.mid(1).split(QLatin1Char('/'));
    return std::all_of(elements.begin(), elements.end(), [](const QString& e) {
        return !e.isEmpty() && std::all_of(e.begin(), e.end(), [](QChar c) {
            return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                   (c >= u'0' && c <= u'9') || c == u'_';
        });
    });
}

// Delivered as QtDBus delivers it; the arguments are of the types asked for.
void deliver(const Entry& e, const QList<QVariant>& args)
{
    if (e.property.isValid()) {
        FUZZ_CHECK(e.property.write(e.adaptor, args.front()));
        return;
    }
    std::vector<void*> argv{nullptr};
    for (const QVariant& a : args)
        argv.push_back(const_cast<void*>(a.constData()));
    QMetaObject::metacall(e.adaptor, QMetaObject::InvokeMetaMethod, e.method.methodIndex(),
                          argv.data());
}

int expectedStep(double volume)
{
    return int(std::lround(std::clamp(volume, 0.0, 1.0) * kRemoteVolumeSteps));
}

void checkShown(MprisSessionBus& bus, QObject* player)
{
    const platform::MprisState& s = bus.state();
    FUZZ_CHECK(std::isfinite(s.volume) && s.volume >= 0.0 && s.volume <= 1.0);
    FUZZ_CHECK(validObjectPath(s.trackId));
    FUZZ_CHECK(s.playbackStatus == QLatin1String("Playing") ||
               s.playbackStatus == QLatin1String("Paused"));
    FUZZ_CHECK(!s.title.isEmpty());
    // Every property a client reads, as Get reads it.
    const QMetaObject* mo = player->metaObject();
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i)
        FUZZ_CHECK(mo->property(i).read(player).isValid());
    FUZZ_CHECK(player->property("Rate").toDouble() == 1.0);
    FUZZ_CHECK(player->property("Position").toLongLong() == 0);
    FUZZ_CHECK(player->property("Volume").toDouble() == s.volume);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    // The radio as the calls find it: its volume count, its lamp, muted or not.
    TRemoteTargetScript radio;
    radio.status.volumeStep = in.byte() % (kRemoteVolumeSteps + 1);
    const std::uint8_t lamp = in.byte();
    radio.status.muted = lamp & 0x80;
    radio.status.preset = (lamp & 0x1F) % 17;
    radio.status.frequency = 87.5 + 0.05 * (in.byte() % 206);

    // The player as start() puts it on the bus, never started: no bus is reached.
    MprisSessionBus bus;
    QObject object;
    auto* player = new platform::MprisPlayerAdaptor(&object, bus);
    auto* root = new platform::MprisRootAdaptor(&object, bus);
    TMprisBridge bridge(bus, radio);
    emit radio.StatusChanged();
    int raised = 0;
    int quit = 0;
    QObject::connect(&bus, &MprisSessionBus::raiseRequested, [&raised] { ++raised; });
    QObject::connect(&bus, &MprisSessionBus::quitRequested, [&quit] { ++quit; });

    std::vector<Entry> entries = entriesOf(player);
    for (Entry& e : entriesOf(root))
        entries.push_back(e);
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });

    for (int calls = 0; calls < 64 && !in.atEnd(); ++calls) {
        const Entry& e = entries.at(in.byte() % entries.size());
        const auto effect = effects().find(e.name);
        // A method this file does not know the effect of is not fuzzed blind.
        FUZZ_CHECK(effect != effects().end());
        QList<QVariant> args;
        if (e.property.isValid()) {
            args << argument(e.property.metaType(), in);
        } else {
            for (int i = 0; i < e.method.parameterCount(); ++i)
                args << argument(e.method.parameterMetaType(i), in);
        }
        FUZZ_CHECK(
            std::all_of(args.begin(), args.end(), [](const QVariant& a) { return a.isValid(); }));

        const int stepBefore = radio.status.volumeStep;
        const qsizetype commandsBefore = radio.commands.size();
        const int raisedBefore = raised, quitBefore = quit;
        deliver(e, args);
        const QList<TRemoteCommand> sent = radio.commands.mid(commandsBefore);

        // Never more than the media key's own commands, and none with a value of its own.
        for (const TRemoteCommand& c : sent)
            FUZZ_CHECK(c.path.isEmpty() && c.mhz == 0.0 && c.preset == 0);
        if (effect->second.volume) {
            const double asked = args.front().toDouble();
            const int wanted = std::isnan(asked) ? stepBefore : expectedStep(asked);
            FUZZ_CHECK(radio.status.volumeStep == wanted);
            FUZZ_CHECK(sent.size() == std::abs(wanted - stepBefore));
            const TRemoteVerb way =
                wanted > stepBefore ? TRemoteVerb::VolumeUp : TRemoteVerb::VolumeDown;
            for (const TRemoteCommand& c : sent)
                FUZZ_CHECK(c.verb == way);
        } else {
            QList<TRemoteVerb> verbs;
            for (const TRemoteCommand& c : sent)
                verbs << c.verb;
            const bool pause = effect->second.pauseAtZero && args.front().toDouble() == 0.0;
            FUZZ_CHECK(verbs ==
                       (pause ? QList<TRemoteVerb>{TRemoteVerb::Mute} : effect->second.verbs));
        }
        FUZZ_CHECK(raised - raisedBefore == int(effect->second.raise));
        FUZZ_CHECK(quit - quitBefore == int(effect->second.quit));

        // What the bus shows once the radio has told of its change, as the window does.
        if (!sent.isEmpty()) emit radio.StatusChanged();
        checkShown(bus, player);
    }
    return 0;
}
