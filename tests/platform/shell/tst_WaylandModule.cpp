// The built wavedeck-wayland.so through the machine's dynamic linker: found, of this program's
// version, and its shell's creation run in it against the toolkit the program already has.
#include "platform/core/ModuleLoader.h"
#include "platform/shell/ShellCallbackEvent.h"
#include "platform/shell/WaylandModuleTable.h"

#include <QGuiApplication>
#include <QTest>

using platform::WaylandModuleTable;

class tst_WaylandModule : public QObject
{
    Q_OBJECT

private slots:
    void loadsAndAsksTheToolkitForItsDisplay();
};

void tst_WaylandModule::loadsAndAsksTheToolkitForItsDisplay()
{
    const platform::ModuleLoader loader(platform::machineModuleLinker(),
                                        {QStringLiteral(WAVEDECK_MODULE_DIR)});
    QString why;
    const platform::LoadedModule module =
        loader.load(QLatin1String(WaylandModuleTable::FileName), WaylandModuleTable::Kind,
                    WaylandModuleTable::Version, &why);
    QVERIFY2(module.header, qPrintable(why));
    const auto* table = reinterpret_cast<const WaylandModuleTable*>(module.header);
    QVERIFY(table->createShell);
    // The test runs on the offscreen platform: the module's code reaches this process's
    // QGuiApplication and finds no Wayland display there.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    why.clear();
    QVERIFY(!table->createShell(&why, &platform::postShellCallback));
    QCOMPARE(why, QStringLiteral("the Qt platform gives no Wayland display"));
}

QTEST_MAIN(tst_WaylandModule)
#include "tst_WaylandModule.moc"
