// The check before the toolkit opens its display: which platform it will use, which X display
// that is, and the one line said when it cannot be reached.
#include "fakes/DisplayProbeFake.h"

#include <QTest>

using Answer = platform::DisplayProbe::Answer;
// Registering the type lets an Answer travel inside a QVariant, which addColumn, the row stream
// and QFETCH all rely on.
Q_DECLARE_METATYPE(platform::DisplayProbe::Answer)

class TestDisplayProbe : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the two arguments, an environment and the answer the fake will return, then
    // what must come of them. Where no probe is expected, the answer is often NoServer, so a probe
    // made by mistake would show in the asked list.
    void problem_data()
    {
        QTest::addColumn<QString>("platform"); // -platform
        QTest::addColumn<QString>("display");  // -display
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("asked"); // the X display probed; empty: none
        QTest::addColumn<QString>("line");  // a piece of the line; empty: no line

        const QStringList x99{"DISPLAY=:99"};
        QTest::newRow("display answers") << ""
                                         << "" << x99 << Answer::Open << ":99"
                                         << "";
        QTest::newRow("no server") << ""
                                   << "" << x99 << Answer::NoServer << ":99"
                                   << "cannot open the display \":99\" (no X server answers";
        QTest::newRow("garbage") << ""
                                 << "" << QStringList{"DISPLAY=garbage"} << Answer::BadName
                                 << "garbage"
                                 << "\"garbage\" (that is no X display name";
        QTest::newRow("no screen")
            << ""
            << "" << QStringList{"DISPLAY=:0.7"} << Answer::NoScreen << ":0.7"
            << "no such screen";
        // The scripted answer is Open, so the line can only come from the missing variable, not
        // from a failed probe.
        QTest::newRow("unset") << ""
                               << "" << QStringList{} << Answer::Open << ""
                               << "cannot open a display (DISPLAY is not set";
        // A variable set to nothing gets the same words as one not set at all.
        QTest::newRow("set empty") << ""
                                   << "" << QStringList{"DISPLAY="} << Answer::Open << ""
                                   << "DISPLAY is not set";
        QTest::newRow("-display wins") << ""
                                       << ":5" << x99 << Answer::NoServer << ":5"
                                       << "\":5\"";
        QTest::newRow("QT_QPA_PLATFORM=xcb")
            << ""
            << "" << QStringList{"DISPLAY=:99", "QT_QPA_PLATFORM=xcb"} << Answer::NoServer << ":99"
            << "\":99\"";
        // The part after the colon holds options for the platform, so this still counts as xcb and
        // the display is probed.
        QTest::newRow("xcb with options") << "xcb:nograb"
                                          << "" << x99 << Answer::NoServer << ":99"
                                          << "\":99\"";
        QTest::newRow("offscreen asked") << "offscreen"
                                         << "" << QStringList{} << Answer::NoServer << ""
                                         << "";
        QTest::newRow("offscreen in the environment")
            << ""
            << "" << QStringList{"QT_QPA_PLATFORM=offscreen"} << Answer::NoServer << ""
            << "";
        QTest::newRow("-platform over the environment")
            << "xcb"
            << "" << QStringList{"QT_QPA_PLATFORM=offscreen", "DISPLAY=:99"} << Answer::NoServer
            << ":99"
            << "\":99\"";
        // With offscreen next in the list, xcb is not the only way to start, so nothing is probed
        // and nothing is said, even with no DISPLAY.
        QTest::newRow("a list with a fallback")
            << ""
            << "" << QStringList{"QT_QPA_PLATFORM=xcb;offscreen"} << Answer::NoServer << ""
            << "";
        // No platform is asked for and DISPLAY is missing, yet the Wayland variable is enough to
        // keep the X check away.
        QTest::newRow("wayland session")
            << ""
            << "" << QStringList{"WAYLAND_DISPLAY=wayland-0"} << Answer::NoServer << ""
            << "";
        // Asking for xcb by name brings the X check back although a Wayland session is there.
        QTest::newRow("xcb asked in a wayland session")
            << "xcb"
            << "" << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:99"} << Answer::NoServer
            << ":99"
            << "\":99\"";
    }
    void problem()
    {
        QFETCH(QString, platform);
        QFETCH(QString, display);
        QFETCH(QStringList, environment);
        QFETCH(Answer, answer);
        QFETCH(QString, asked);
        QFETCH(QString, line);
        // This starts empty and does not copy the variables of the test's own process, so the
        // result does not hang on the machine's DISPLAY.
        QProcessEnvironment env;
        // Only the first equals sign splits: "A=b=c" would give the name A and the value b=c, and
        // "DISPLAY=" gives an empty value.
        for (const QString& p : environment)
            env.insert(p.section(QLatin1Char('='), 0, 0), p.section(QLatin1Char('='), 1));
        platform::DisplayProbeFake probe;
        probe.answer = answer;
        const QString said = platform::displayProblem(platform, display, env, probe);
        // The whole list is compared, so probing twice fails as surely as probing the wrong
        // display.
        QCOMPARE(probe.asked, asked.isEmpty() ? QStringList{} : QStringList{asked});
        if (line.isEmpty()) {
            QVERIFY2(said.isEmpty(), qPrintable(said));
        } else {
            QVERIFY2(said.contains(line), qPrintable(said));
            // Every refusal says how to get going.
            QVERIFY2(said.contains(QLatin1String("QT_QPA_PLATFORM=offscreen")), qPrintable(said));
            QVERIFY(!said.contains(QLatin1Char('\n')));
        }
    }
};

// No application object is made, so the test itself needs no display to run.
QTEST_APPLESS_MAIN(TestDisplayProbe)
#include "tst_displayprobe.moc"
