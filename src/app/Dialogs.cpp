/*
 * Shows the program's boxes with Qt's own dialogs, behind the TDialogs interface. Message,
 * PickColor, Exec and the file pickers return only when the user has answered, while Notice shows
 * its box and returns at once. The two message boxes ask for the program's font first, and
 * systemDialogs() hands every caller the same object.
 */
#include "app/Dialogs.h"

#include "app/Application.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace
{

class SystemDialogs final : public TDialogs
{
public:
    void Message(QWidget* parent, const QString& caption, const QString& text, Icon icon) override
    {
        // A box of the start-up may come before the program's font is given.
        ApplyClassicFont();
        QMessageBox box(icon == Icon::Error         ? QMessageBox::Critical
                        : icon == Icon::Information ? QMessageBox::Information
                                                    : QMessageBox::NoIcon,
                        caption, text, QMessageBox::Ok, parent);
        box.exec();
    }
    void Notice(QWidget* parent, const QString& caption, const QString& text) override
    {
        ApplyClassicFont();
        // Made on the heap because it outlives this call: closing it deletes it through
        // WA_DeleteOnClose, and a parent destroyed first takes it along.
        auto* box = new QMessageBox(QMessageBox::Warning, caption, text, QMessageBox::Ok, parent);
        box->setWindowModality(Qt::NonModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // An open notice must not keep the program running once its window has closed.
        box->setAttribute(Qt::WA_QuitOnClose, false);
        box->show();
    }
    std::optional<QColor> PickColor(QWidget* parent, const QColor& initial) override
    {
        const QColor c = QColorDialog::getColor(initial, parent);
        // Qt reports a cancelled picker as an invalid colour.
        if (!c.isValid()) return std::nullopt;
        return c;
    }
    int Exec(QDialog& dialog) override { return dialog.exec(); }
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    }
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                         const QString& filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
    }
};

} // namespace

TDialogs& systemDialogs()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static SystemDialogs dialogs;
    return dialogs;
}
