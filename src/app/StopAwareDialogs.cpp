/*
 * Forwards each dialog request to the wrapped object until stop() sets the flag that every request
 * tests first. From then on messages become lines on standard error and questions return their
 * cancelled value, so callers need no special case for a program that is ending.
 */
#include "app/StopAwareDialogs.h"
#include "platform/core/StandardStreams.h"

#include <QApplication>
#include <QDialog>

namespace
{

void toStandardError(const QString& text)
{
    platform::sayLine(text);
}

} // namespace

void TStopAwareDialogs::stop()
{
    // Set before the loop, because code that runs as a box ends may ask for another one, which
    // must then be refused.
    m_stopping = true;
    // Nested boxes end from the top down; each one ended leaves the next as the active one.
    for (int guard = 0; guard < 64; ++guard) {
        // The bound keeps the loop finite should a dialog stay active after done(); a modal widget
        // that is no QDialog ends it too.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) break;
        dialog->done(QDialog::Rejected);
    }
}

void TStopAwareDialogs::Message(QWidget* parent, const QString& caption, const QString& text,
                                Icon icon)
{
    if (m_stopping)
        toStandardError(text);
    else
        m_inner.Message(parent, caption, text, icon);
}

void TStopAwareDialogs::Notice(QWidget* parent, const QString& caption, const QString& text)
{
    if (m_stopping)
        toStandardError(text);
    else
        m_inner.Notice(parent, caption, text);
}

std::optional<QColor> TStopAwareDialogs::PickColor(QWidget* parent, const QColor& initial)
{
    if (m_stopping) return std::nullopt;
    return m_inner.PickColor(parent, initial);
}

int TStopAwareDialogs::Exec(QDialog& dialog)
{
    if (m_stopping) return QDialog::Rejected;
    return m_inner.Exec(dialog);
}

QString TStopAwareDialogs::OpenFileName(QWidget* parent, const QString& caption,
                                        const QString& filter)
{
    if (m_stopping) return QString();
    return m_inner.OpenFileName(parent, caption, filter);
}

QString TStopAwareDialogs::SaveFileName(QWidget* parent, const QString& caption,
                                        const QString& suggested, const QString& filter)
{
    if (m_stopping) return QString();
    return m_inner.SaveFileName(parent, caption, suggested, filter);
}
