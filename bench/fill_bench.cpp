// The preset fill's sweep on the simulated card: one sweep of the band from the menu command
// to the confirmation box, paced by the fill's own timer in a real event loop. The card's
// sleeps go to a fake clock, which adds them up instead of sleeping, so the wall time measured
// is the program's own cost on top of them. Prints one JSON object.
#include "MainFixture.h"
#include "presets/window/BandFill.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <iostream>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("QT_QPA_PLATFORM")
                                   ? qgetenv("QT_QPA_PLATFORM")
                                   : QByteArray("offscreen"));
    QApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const int sweeps = quick ? 1 : 5;

    MainFixture f({88.3, 95.8, 101.1, 104.2, 107.3});
    TfrmMain& w = f.start();
    int offered = 0;
    f.dialogs.onExec = [&](QDialog& dialog) {
        ++offered;
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
        return int(dialog.result());
    };
    qint64 elapsedNs = 0, sleepsMs = 0;
    for (int i = 0; i < sweeps; ++i) {
        const quint64 sleptBefore = f.clock.tickCount();
        QElapsedTimer timer;
        timer.start();
        w.FillPresets();
        // The fake clock starts no timer of its own; the sweep's runs as the machine's would.
        w.BandFill->Timer.start();
        app.exec();
        elapsedNs += timer.nsecsElapsed();
        sleepsMs += qint64(f.clock.tickCount() - sleptBefore);
    }
    // Each tuning sleeps 400 ms: 88.0 to 108.0 in 100 kHz steps, and back where it was.
    const qint64 tunings = sleepsMs / 400;
    const bool complete = offered == sweeps && tunings == 202LL * sweeps;
    QJsonObject out{{"measure", "fill"},
                    {"sweeps", sweeps},
                    {"tunings", tunings},
                    {"elapsed_ms", double(elapsedNs) / 1e6},
                    {"sleeps_ms", double(sleepsMs)},
                    {"offered", offered}};
    std::cout << QJsonDocument(out).toJson(QJsonDocument::Compact).toStdString() << std::endl;
    return complete ? 0 : 1;
}
