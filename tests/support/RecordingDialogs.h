#pragma once

#include "app/Dialogs.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

// Answers the program's modal boxes for tests: messages are recorded, the colour picker returns
// what the test set, and a dialog is handed to a test callback instead of a modal loop.
class RecordingDialogs final : public TDialogs
{
public:
    struct Shown {
        QString caption;
        QString text;
        Icon icon;
    };
    QList<Shown> messages;
    // The texts of the notices, which do not wait for an answer.
    QStringList notices;
    std::optional<QColor> nextColor;
    QList<QColor> pickerOpenedWith;
    // Gets the dialog and returns its result; without one every dialog is cancelled.
    std::function<int(QDialog&)> onExec;
    int execCount = 0;

    void Message(QWidget*, const QString& caption, const QString& text, Icon icon) override
    {
        messages.append({caption, text, icon});
    }
    void Notice(QWidget*, const QString&, const QString& text) override { notices << text; }
    std::optional<QColor> PickColor(QWidget*, const QColor& initial) override
    {
        pickerOpenedWith << initial;
        return nextColor;
    }
    int Exec(QDialog& dialog) override
    {
        ++execCount;
        return onExec ? onExec(dialog) : int(QDialog::Rejected);
    }
    // The file the next file chooser returns (empty: cancelled), and the captions asked with.
    QString nextFileName;
    QStringList fileChoosers;
    QString OpenFileName(QWidget*, const QString& caption, const QString&) override
    {
        fileChoosers << caption;
        return nextFileName;
    }
    QString SaveFileName(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        fileChoosers << caption;
        return nextFileName;
    }
    QStringList texts() const
    {
        QStringList out;
        for (const Shown& s : messages)
            out << s.text;
        return out;
    }
};
