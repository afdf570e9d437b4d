// The radio's sound loop from the sound module: scripted modules for what the program does with
// each answer, and the real wavedeck-sound.so (and one of another version) through the machine's
// dynamic linker.
#include "fakes/ModuleLinkerScript.h"
#include "fakes/SoundLoopScript.h"
#include "platform/audio/SoundLoop.h"
#include "platform/audio/SoundModule.h"
#include "platform/audio/SoundModuleTable.h"
#include "platform/audio/SoundRoute.h"
#include "platform/core/ModuleLoader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::ModuleLinkerScript;
using platform::ModuleLoader;
using platform::SoundModuleTable;

namespace
{

// The linker of the test in progress, where the scripted module's loops note their end.
ModuleLinkerScript* g_linker = nullptr;

// A scripted loop that notes its end beside the library's opening and closing.
class NotingLoop final : public platform::SoundLoop
{
public:
    NotingLoop(QString input, QString output) : m_script(std::move(input), std::move(output)) {}
    ~NotingLoop() override { g_linker->note(QStringLiteral("loop ends")); }
    void setRunning(bool running) override { m_script.setRunning(running); }
    bool running() const override { return m_script.running(); }
    void setGain(float gain) override { g_gain = gain; }
    QString input() const override { return m_script.input(); }
    QString output() const override { return m_script.output(); }
    QString way() const override { return QStringLiteral("scripted"); }

    static inline float g_gain = -1.0f;

private:
    platform::SoundLoopScript m_script;
};

std::unique_ptr<platform::SoundLoop> scriptedLoop(const platform::SoundRoute& route, int timeoutMs,
                                                  QString* note)
{
    if (note) *note = QStringLiteral("asked the server for %1 ms").arg(timeoutMs);
    return std::make_unique<NotingLoop>(route.input, route.output);
}

std::unique_ptr<platform::SoundLoop> noLoop(const platform::SoundRoute&, int, QString*)
{
    return nullptr;
}

const SoundModuleTable kScripted{{SoundModuleTable::Version, SoundModuleTable::Kind},
                                 &scriptedLoop};
const SoundModuleTable kLoopless{{SoundModuleTable::Version, SoundModuleTable::Kind}, &noLoop};
const SoundModuleTable kNoFunction{{SoundModuleTable::Version, SoundModuleTable::Kind}, nullptr};
const SoundModuleTable* g_table = nullptr;
const platform::ModuleHeader* tableEntry()
{
    return &g_table->header;
}

const QString kModule = QStringLiteral("/opt/wd/wavedeck-sound.so");
const platform::SoundRoute kRoute{QStringLiteral("hw:2,0"), QStringLiteral("default"), {}};

// The environment of a test that asks for a sound server: a dead one, in folders of its own.
class NoSoundServer
{
public:
    NoSoundServer()
    {
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"})
            qputenv(name, QFile::encodeName(m_dir.path()));
        qputenv("PULSE_SERVER", QFile::encodeName("unix:" + m_dir.filePath("none")));
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

class tst_soundmodule : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void scriptedModules();
    void theLoopEndsBeforeItsModuleCloses();
    void theBuiltModuleMakesTheAlsaLoop();
    void aModuleOfAnotherVersionIsRefused();
    void aFileThatIsNoLibraryIsSaid();
};

void tst_soundmodule::init()
{
    g_table = &kScripted;
    NotingLoop::g_gain = -1.0f;
}

void tst_soundmodule::scriptedModules()
{
    struct Row {
        const char* name;
        const SoundModuleTable* table; // null: no module at all
        bool looped;
        QString note;
    };
    const std::vector<Row> rows = {
        {"a module that loops", &kScripted, true, "asked the server for 1500 ms"},
        {"no module", nullptr, false,
         "no sound is looped for the radio /dev/radio0 (from hw:2,0): the sound module "
         "wavedeck-sound.so is in none of /opt/wd"},
        {"a module that makes no loop", &kLoopless, false,
         "no sound is looped for the radio /dev/radio0 (from hw:2,0): the sound module "
         "/opt/wd/wavedeck-sound.so made no loop"},
        {"a table without its function", &kNoFunction, false,
         "no sound is looped for the radio /dev/radio0 (from hw:2,0): the sound module "
         "/opt/wd/wavedeck-sound.so has no loop in its table"},
    };
    for (const Row& row : rows) {
        ModuleLinkerScript linker;
        g_linker = &linker;
        g_table = row.table;
        if (row.table)
            linker.add(kModule,
                       {{{platform::ModuleEntryName, reinterpret_cast<void*>(&tableEntry)}}, {}});
        QString note;
        auto loop = platform::loadSoundLoop(ModuleLoader(linker, {QStringLiteral("/opt/wd")}),
                                            QStringLiteral("/dev/radio0"), kRoute, 1500, &note);
        QVERIFY2(bool(loop) == row.looped, row.name);
        QCOMPARE(note, row.note);
        if (!loop) continue;
        // What the radio asks of it reaches the module's loop.
        QCOMPARE(loop->input(), QStringLiteral("hw:2,0"));
        QCOMPARE(loop->output(), QStringLiteral("default"));
        QCOMPARE(loop->way(), QStringLiteral("scripted"));
        loop->setRunning(true);
        QVERIFY(loop->running());
        loop->setGain(0.25f);
        QCOMPARE(NotingLoop::g_gain, 0.25f);
        loop->setRunning(false);
        QVERIFY(!loop->running());
    }
}

void tst_soundmodule::theLoopEndsBeforeItsModuleCloses()
{
    ModuleLinkerScript linker;
    g_linker = &linker;
    linker.add(kModule, {{{platform::ModuleEntryName, reinterpret_cast<void*>(&tableEntry)}}, {}});
    auto loop = platform::loadSoundLoop(ModuleLoader(linker, {QStringLiteral("/opt/wd")}),
                                        QStringLiteral("/dev/radio0"), kRoute, 0, nullptr);
    QVERIFY(loop);
    // Held open by the loop alone once the loader's own hold is gone.
    QCOMPARE(linker.events(), QStringList{QStringLiteral("open ") + kModule});
    loop.reset();
    QCOMPARE(linker.events(),
             (QStringList{QStringLiteral("open ") + kModule, QStringLiteral("loop ends"),
                          QStringLiteral("close ") + kModule}));
}

void tst_soundmodule::theBuiltModuleMakesTheAlsaLoop()
{
    const NoSoundServer none;
    const ModuleLoader loader(platform::machineModuleLinker(),
                              {QStringLiteral(WAVEDECK_MODULE_DIR)});
    QString why;
    const platform::LoadedModule module =
        loader.load(QLatin1String(SoundModuleTable::FileName), SoundModuleTable::Kind,
                    SoundModuleTable::Version, &why);
    QVERIFY2(module.header, qPrintable(why));
    QString note = QStringLiteral("unchanged");
    auto loop = platform::loadSoundLoop(
        loader, QStringLiteral("/dev/radio0"),
        {QStringLiteral("hw:NoSuchCard,0"), QStringLiteral("null"), {}}, 200, &note);
    QVERIFY2(loop, qPrintable(note));
    // No server answers: the module's own loop on ALSA, idle until the radio plays.
    QCOMPARE(note, QString());
    QCOMPARE(loop->way(), QStringLiteral("ALSA directly"));
    QCOMPARE(loop->input(), QStringLiteral("hw:NoSuchCard,0"));
    QCOMPARE(loop->output(), QStringLiteral("null"));
    QVERIFY(!loop->running());
}

void tst_soundmodule::aModuleOfAnotherVersionIsRefused()
{
    QString note;
    auto loop = platform::loadSoundLoop(
        ModuleLoader(platform::machineModuleLinker(), {QStringLiteral(WAVEDECK_OLD_MODULE_DIR)}),
        QStringLiteral("/dev/radio0"), kRoute, 0, &note);
    QVERIFY(!loop);
    QCOMPARE(note, QStringLiteral("no sound is looped for the radio /dev/radio0 (from hw:2,0): "
                                  "the sound module %1/wavedeck-sound.so is of version 0, this "
                                  "program needs version %2")
                       .arg(QStringLiteral(WAVEDECK_OLD_MODULE_DIR))
                       .arg(SoundModuleTable::Version));
}

void tst_soundmodule::aFileThatIsNoLibraryIsSaid()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("wavedeck-sound.so")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a library\n");
    file.close();
    QString note;
    auto loop = platform::loadSoundLoop(ModuleLoader(platform::machineModuleLinker(), {dir.path()}),
                                        QStringLiteral("/dev/radio0"), kRoute, 0, &note);
    QVERIFY(!loop);
    QVERIFY2(note.startsWith(QStringLiteral("no sound is looped for the radio /dev/radio0 (from "
                                            "hw:2,0): the sound module %1 cannot be loaded: ")
                                 .arg(file.fileName())),
             qPrintable(note));
    // The dynamic linker's own words follow.
    QVERIFY2(note.contains(QLatin1String("wavedeck-sound.so")), qPrintable(note));
}

QTEST_GUILESS_MAIN(tst_soundmodule)
#include "tst_soundmodule.moc"
