#pragma once

#include "app/Dialogs.h"

// The boxes of a program that a signal may ask to stop. Until then it passes every request on;
// from stop() on, no box waits for a click that may never come (a session logging out): the
// open modal dialogs are ended, a message goes to standard error instead, and a dialog that
// would ask the user is answered as cancelled.
class TStopAwareDialogs final : public TDialogs
{
public:
    explicit TStopAwareDialogs(TDialogs& inner) : m_inner(inner) {}

    // Ends every open modal dialog; their loops return once control is back with them.
    void stop();
    bool stopping() const { return m_stopping; }

    void Message(QWidget* parent, const QString& caption, const QString& text, Icon icon) override;
    void Notice(QWidget* parent, const QString& caption, const QString& text) override;
    std::optional<QColor> PickColor(QWidget* parent, const QColor& initial) override;
    int Exec(QDialog& dialog) override;
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter) override;
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                         const QString& filter) override;

private:
    TDialogs& m_inner;
    bool m_stopping = false;
};
