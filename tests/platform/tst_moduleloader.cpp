// Finding and checking the program's modules: one table of folders and scripted libraries.
#include "fakes/ModuleLinkerScript.h"
#include "platform/core/ModuleLoader.h"

#include <QTest>
#include <functional>

using platform::LoadedModule;
using platform::ModuleHeader;
using platform::ModuleLinkerScript;
using platform::ModuleLoader;

namespace
{

// This is the header load() is asked to find: version 1, kind "sound". Each of the next two
// differs from it in one field only, so a refusal can be traced to the version or to the kind.
const ModuleHeader kSound{1, "sound"};
const ModuleHeader kNewerSound{2, "sound"};
const ModuleHeader kShell{1, "wayland-shell"};

// The entries hand out the address of a constant, so a test can compare pointers to tell which
// library answered.
const ModuleHeader* soundEntry()
{
    return &kSound;
}
const ModuleHeader* newerSoundEntry()
{
    return &kNewerSound;
}
const ModuleHeader* shellEntry()
{
    return &kShell;
}
const ModuleHeader* nullEntry()
{
    return nullptr;
}

// Scripts a library that opens and exports one symbol. The function pointer goes through void*,
// the form in which a symbol lookup returns it. The second member is the error text: empty here,
// and filled in the rows where opening fails.
ModuleLinkerScript::Library withEntry(const ModuleHeader* (*entry)())
{
    return {{{platform::ModuleEntryName, reinterpret_cast<void*>(entry)}}, {}};
}

// The order matters: the first folder holding the file decides, and the "missing everywhere"
// message lists them in this order.
const QStringList kFolders = {QStringLiteral("/opt/wd"), QStringLiteral("/usr/lib/wavedeck")};

struct Row {
    const char* name;
    // Fills the linker that the loop makes for this row; the generic lambdas in the table all fit
    // this one signature.
    std::function<void(ModuleLinkerScript&)> libraries;
    const ModuleHeader* header; // what the loader hands back; null when it fails
    // Compared only when header is null; the rows that succeed leave it empty and are checked
    // against the untouched text instead.
    QString why;
    QStringList events; // the library's opening and closing, the loaded one dropped
};

} // namespace

class tst_moduleloader : public QObject
{
    Q_OBJECT

private slots:
    void loads();
    void keepsTheLibraryWhileHeld();
    void programFoldersStartBesideTheProgram();
};

void tst_moduleloader::loads()
{
    const std::vector<Row> rows = {
        {"beside the program",
         [](auto& l) { l.add("/opt/wd/wavedeck-sound.so", withEntry(soundEntry)); },
         &kSound,
         {},
         {"open /opt/wd/wavedeck-sound.so", "close /opt/wd/wavedeck-sound.so"}},
        {"installed only",
         [](auto& l) { l.add("/usr/lib/wavedeck/wavedeck-sound.so", withEntry(soundEntry)); },
         &kSound,
         {},
         {"open /usr/lib/wavedeck/wavedeck-sound.so", "close /usr/lib/wavedeck/wavedeck-sound.so"}},
        {"both: the one beside wins",
         [](auto& l) {
             // The installed copy has version 2, so picking it by mistake would end in a version
             // refusal as well as in different events.
             l.add("/opt/wd/wavedeck-sound.so", withEntry(soundEntry));
             l.add("/usr/lib/wavedeck/wavedeck-sound.so", withEntry(newerSoundEntry));
         },
         &kSound,
         {},
         {"open /opt/wd/wavedeck-sound.so", "close /opt/wd/wavedeck-sound.so"}},
        {"missing everywhere",
         [](auto&) {},
         nullptr,
         "wavedeck-sound.so is in none of /opt/wd, /usr/lib/wavedeck",
         {}},
        {"a library it needs is missing",
         [](auto& l) {
             // An opening that fails leaves no events, so there is nothing to close. The linker's
             // own text must reach the message whole, after the path.
             l.add("/opt/wd/wavedeck-sound.so",
                   {{}, "libasound.so.2: cannot open shared object file: No such file"});
         },
         nullptr,
         "/opt/wd/wavedeck-sound.so cannot be loaded: libasound.so.2: cannot open shared object "
         "file: No such file",
         {}},
        // A broken file beside the program is said, not passed over for another one.
        {"broken beside, good installed",
         [](auto& l) {
             // The good copy in the second folder would load if it were tried; the empty event
             // list shows that it is not.
             l.add("/opt/wd/wavedeck-sound.so", {{}, "invalid ELF header"});
             l.add("/usr/lib/wavedeck/wavedeck-sound.so", withEntry(soundEntry));
         },
         nullptr,
         "/opt/wd/wavedeck-sound.so cannot be loaded: invalid ELF header",
         {}},
        {"no entry point",
         [](auto& l) { l.add("/opt/wd/wavedeck-sound.so", {}); },
         nullptr,
         "/opt/wd/wavedeck-sound.so has no entry point wavedeck_module_entry",
         {"open /opt/wd/wavedeck-sound.so", "close /opt/wd/wavedeck-sound.so"}},
        {"another version",
         [](auto& l) { l.add("/opt/wd/wavedeck-sound.so", withEntry(newerSoundEntry)); },
         nullptr,
         "/opt/wd/wavedeck-sound.so is of version 2, this program needs version 1",
         {"open /opt/wd/wavedeck-sound.so", "close /opt/wd/wavedeck-sound.so"}},
        {"another kind",
         [](auto& l) { l.add("/opt/wd/wavedeck-sound.so", withEntry(shellEntry)); },
         nullptr,
         "/opt/wd/wavedeck-sound.so is no sound module",
         {"open /opt/wd/wavedeck-sound.so", "close /opt/wd/wavedeck-sound.so"}},
        {"an entry that answers nothing",
         [](auto& l) { l.add("/opt/wd/wavedeck-sound.so", withEntry(nullEntry)); },
         nullptr,
         "/opt/wd/wavedeck-sound.so is no sound module",
         {"open /opt/wd/wavedeck-sound.so", "close /opt/wd/wavedeck-sound.so"}},
    };
    // Every row gets a new linker, so no library or event carries over from the row before.
    for (const Row& row : rows) {
        ModuleLinkerScript linker;
        row.libraries(linker);
        // A marker text: a load that succeeds must leave it as it is, and one that fails must
        // replace it.
        QString why = QStringLiteral("unchanged");
        {
            // The loader is a temporary, gone after this statement, while the module lives to the
            // end of the block. The block ends before the events are compared, because the "close"
            // entry appears only once the module lets go of its library.
            const LoadedModule module =
                ModuleLoader(linker, kFolders)
                    .load(QStringLiteral("wavedeck-sound.so"), "sound", 1, &why);
            // The pointers are compared, not the contents: the header must be the very one the
            // library's entry returned.
            QVERIFY2(module.header == row.header, row.name);
            QCOMPARE(bool(module.library), row.header != nullptr);
            // The file it came from, for the lines that name it.
            if (row.header) QCOMPARE(module.path, row.events.front().mid(5));
            if (row.header) QCOMPARE(why, QStringLiteral("unchanged"));
        }
        if (!row.header) QCOMPARE(why, row.why);
        // The full list in order is compared, so a second opening or a missing close fails the
        // row, also where the library was opened and then refused.
        QCOMPARE(linker.events(), row.events);
    }
}

void tst_moduleloader::keepsTheLibraryWhileHeld()
{
    ModuleLinkerScript linker;
    linker.add(QStringLiteral("/opt/wd/wavedeck-sound.so"), withEntry(soundEntry));
    // A caller that does not want the reason may pass null for it, at least when the load
    // succeeds.
    LoadedModule module = ModuleLoader(linker, kFolders)
                              .load(QStringLiteral("wavedeck-sound.so"), "sound", 1, nullptr);
    QVERIFY(module.header);
    const std::shared_ptr<platform::ModuleLibrary> kept = module.library;
    // Clearing the module drops its share of the library, which leaves the copy above as the
    // owner. With no "close" among the events, the library is still open.
    module = LoadedModule{};
    QCOMPARE(linker.events(), QStringList{QStringLiteral("open /opt/wd/wavedeck-sound.so")});
    QVERIFY(kept->symbol(platform::ModuleEntryName));
}

void tst_moduleloader::programFoldersStartBesideTheProgram()
{
    // These two and no other: never the working folder, which anyone may have filled.
    const QStringList folders = platform::programModuleFolders();
    QCOMPARE(folders.size(), 2);
    QCOMPARE(folders.at(0), QCoreApplication::applicationDirPath());
    // The second is the installed library folder, reached from the program's folder.
    QVERIFY2(folders.at(1).endsWith(QLatin1String("/wavedeck")), qPrintable(folders.at(1)));
    // The path must come out already resolved, with no step up left in its middle.
    QVERIFY(!folders.at(1).contains(QLatin1String("/../")));
}

// This main makes a QCoreApplication without a GUI, which applicationDirPath() needs to give the
// program's folder.
QTEST_GUILESS_MAIN(tst_moduleloader)
#include "tst_moduleloader.moc"
