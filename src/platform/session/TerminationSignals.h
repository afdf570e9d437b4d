#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (a session that ends, Ctrl+C in a terminal) into a signal on
// the GUI thread, so the window closes the ordinary way and stores what it keeps at exit.
//
// main() makes it first of all, before the application object exists: from then on a stop is
// kept, never lost and never fatal, whatever stage the start-up is at. requested() looks for one
// without waiting; watch() delivers them from the event loop once there is one.
class TTerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TTerminationSignals(QObject* parent = nullptr);
    ~TTerminationSignals() override;

    // Whether a stop has been asked for so far.
    bool requested();

    // Emits terminationRequested() from the event loop for every stop from now on, and once for
    // one that came before. Needs the application object.
    void watch();

signals:
    void terminationRequested();

private:
    // Takes what the handler wrote; true when there was anything.
    bool drain();

    QSocketNotifier* m_notifier = nullptr;
    bool m_requested = false;
};
