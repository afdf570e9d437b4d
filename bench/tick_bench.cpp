// The periodic tick on a shown main window over fake services: what one tick costs when nothing
// changes, and what the clock read-out repaints when the minute turns. The idle tick runs between
// CALLGRIND_START_INSTRUMENTATION and CALLGRIND_STOP_INSTRUMENTATION, so that callgrind started
// with --instr-atstart=no counts that tick alone. Prints one JSON object.
#include "MainFixture.h"
#include "controls/LCD_Lab.h"
#include "controls/LcdFont.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPaintEvent>
#include <QTest>
#include <iostream>

#if WD_HAVE_CALLGRIND
#include <valgrind/callgrind.h>
#else
// Without valgrind's header the tick runs uninstrumented; bench.py then counts no instructions.
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define WD_HAVE_CALLGRIND 0
#endif

namespace
{

// Adds up every paint event in the application and the pixels it covers.
class PaintTally final : public QObject
{
public:
    int events = 0;
    qint64 pixels = 0;
    qint64 clockPixels = 0;
    QWidget* clock = nullptr;

    void reset() { events = 0, pixels = 0, clockPixels = 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            qint64 area = 0;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                area += qint64(r.width()) * r.height();
            ++events;
            pixels += area;
            if (watched == clock) clockPixels += area;
        }
        return false;
    }
};

// Delivers the posted update requests, which paint synchronously.
void flushPaints()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

const QDate kDay(2026, 3, 2);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    MainFixture f;
    TfrmMain& w = f.start();
    PaintTally tally;
    tally.clock = w.LEDClock;
    app.installEventFilter(&tally);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) {
        std::cerr << "the main window was never exposed" << std::endl;
        return 1;
    }

    // Settle: the first tick replaces the initial text; its paint is not counted.
    f.clock.setNow(QDateTime(kDay, QTime(12, 5, 10)));
    w.TimerTimer();
    flushPaints();
    const QString settled = w.LEDClock->Caption();

    // One tick within the same minute, no scan, no preset held, no digit waiting.
    f.clock.advance(500);
    tally.reset();
    CALLGRIND_START_INSTRUMENTATION;
    w.TimerTimer();
    CALLGRIND_STOP_INSTRUMENTATION;
    flushPaints();
    const int idleEvents = tally.events;
    const qint64 idlePixels = tally.pixels;

    // The minute turns: 12:05 PM becomes 12:06 PM.
    f.clock.setNow(QDateTime(kDay, QTime(12, 6, 0, 300)));
    tally.reset();
    w.TimerTimer();
    flushPaints();
    const QString turned = w.LEDClock->Caption();

    const lcd::Layout layout(w.LEDClock->TextLength(), w.LEDClock->PixelSpacing());
    const QSize cell = layout.cellSize();
    const QSize whole = w.LEDClock->size();
    QJsonObject out{{"measure", "tick"},
                    {"callgrind_macros", bool(WD_HAVE_CALLGRIND)},
                    {"settled_caption", settled},
                    {"idle_paint_events", idleEvents},
                    {"idle_pixels", double(idlePixels)},
                    {"turned_caption", turned},
                    {"minute_paint_events", tally.events},
                    {"minute_pixels", double(tally.pixels)},
                    {"minute_clock_pixels", double(tally.clockPixels)},
                    {"cell_pixels", cell.width() * cell.height()},
                    {"readout_pixels", whole.width() * whole.height()}};
    std::cout << QJsonDocument(out).toJson(QJsonDocument::Compact).toStdString() << std::endl;

    // Without these the numbers above measure nothing.
    const bool valid = settled == QLatin1String("12:05 PM") &&
                       turned == QLatin1String("12:06 PM") && tally.clockPixels > 0;
    if (!valid) std::cerr << "the clock did not show 12:05 PM then 12:06 PM" << std::endl;
    return valid ? 0 : 1;
}
