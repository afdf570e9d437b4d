/*
 * A masked line edit that holds the focus until its required positions are filled. Gaining the
 * focus saves the text, losing it runs ValidateEdit, and Escape restores the saved text.
 */
#include "alarm/form/MaskEdit.h"

#include "alarm/EditMask.h"
#include "platform/core/Exception.h"

#include <QFocusEvent>
#include <QKeyEvent>

TMaskEdit::TMaskEdit(QWidget* parent) : QLineEdit(parent) {}

void TMaskEdit::setEditMask(const QString& editMask)
{
    if (editMask == m_editMask) return;
    m_editMask = editMask;
    setInputMask(ToInputMask(editMask));
}

QString TMaskEdit::MaskedText() const
{
    if (m_editMask.isEmpty()) return text();
    const QString mask = inputMask();
    // QLineEdit returns its mask with ";" and the blank character appended, so the last character
    // is the blank.
    const QChar blank = mask.at(mask.size() - 1);
    QString shown = displayText();
    return shown.replace(blank, QLatin1Char(' '));
}

void TMaskEdit::ValidateEdit() const
{
    // setText clears the modified flag, so text put in by the program passes even when incomplete.
    if (!m_editMask.isEmpty() && isModified() && !hasAcceptableInput())
        throw EConvertError(tr("Invalid input value.  Use escape key to abandon changes"));
}

void TMaskEdit::focusInEvent(QFocusEvent* event)
{
    // Taking the focus back after a refusal keeps the text to return to on Escape.
    if (!m_refusing) m_textOnEnter = text();
    QLineEdit::focusInEvent(event);
}

void TMaskEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Only a move of the focus inside the window is refused, not a switch to another window.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        reason == Qt::MenuBarFocusReason)
        return;
    try {
        ValidateEdit();
    } catch (const EConvertError&) {
        // setFocus can run focusInEvent before it returns; without the flag the refused text would
        // replace the saved one.
        m_refusing = true;
        setFocus(Qt::OtherFocusReason);
        m_refusing = false;
        throw;
    }
}

void TMaskEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && isModified()) {
        // This also clears the modified flag, so the restored text can be left and a second Escape
        // goes to the base class.
        setText(m_textOnEnter);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
