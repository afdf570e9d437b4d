#pragma once

#include <QColor>
#include <QString>
#include <optional>

class QDialog;
class QWidget;

// The modal boxes the program shows. The window asks for them through this, so tests can answer
// them instead of blocking on a modal loop.
class TDialogs
{
public:
    enum class Icon { None, Information, Error };

    TDialogs() = default;
    TDialogs(const TDialogs&) = delete;
    TDialogs& operator=(const TDialogs&) = delete;
    virtual ~TDialogs() = default;

    // A message box with one OK button.
    virtual void Message(QWidget* parent, const QString& caption, const QString& text,
                         Icon icon) = 0;
    // A warning that does not wait for its answer: it returns at once, blocks neither the
    // window, its closing nor a signal's stop, and goes with its parent.
    virtual void Notice(QWidget* parent, const QString& caption, const QString& text) = 0;
    // The colour picker, opened at initial; nullopt when the user cancels.
    virtual std::optional<QColor> PickColor(QWidget* parent, const QColor& initial) = 0;
    // Runs dialog modally and returns its result (QDialog::Accepted or Rejected).
    virtual int Exec(QDialog& dialog) = 0;
    // A file to read, or to write (offered as suggested), asked of the user; filter as
    // QFileDialog takes it. Empty when the user cancels or no file can be asked for.
    virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter)
    {
        Q_UNUSED(parent);
        Q_UNUSED(caption);
        Q_UNUSED(filter);
        return QString();
    }
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                 const QString& filter)
    {
        Q_UNUSED(parent);
        Q_UNUSED(caption);
        Q_UNUSED(suggested);
        Q_UNUSED(filter);
        return QString();
    }
};

// The real boxes: QMessageBox, QColorDialog, QDialog::exec.
TDialogs& systemDialogs();
