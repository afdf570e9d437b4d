#include "app/Dialogs.h"

#include <QColorDialog>
#include <QDialog>
#include <QMessageBox>

namespace
{

class SystemDialogs final : public TDialogs
{
public:
    void Message(QWidget* parent, const QString& caption, const QString& text, Icon icon) override
    {
        QMessageBox box(icon == Icon::Error         ? QMessageBox::Critical
                        : icon == Icon::Information ? QMessageBox::Information
                                                    : QMessageBox::NoIcon,
                        caption, text, QMessageBox::Ok, parent);
        box.exec();
    }
    std::optional<QColor> PickColor(QWidget* parent, const QColor& initial) override
    {
        const QColor c = QColorDialog::getColor(initial, parent);
        if (!c.isValid()) return std::nullopt;
        return c;
    }
    int Exec(QDialog& dialog) override { return dialog.exec(); }
};

} // namespace

TDialogs& systemDialogs()
{
    static SystemDialogs dialogs;
    return dialogs;
}
