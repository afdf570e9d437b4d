#pragma once

#include <QLineEdit>

// An edit box whose text follows an edit mask (see ToInputMask). Leaving it after a change with a
// required position still empty is refused: the focus comes back and EConvertError "Invalid input
// value.  Use escape key to abandon changes" is raised for the application's notify() to show.
// Escape undoes the changes made since the box took the focus.
class TMaskEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TMaskEdit(QWidget* parent = nullptr);

    QString EditMask() const { return m_editMask; }
    void setEditMask(const QString& editMask);

    // The text with every empty position as a blank ("_9:45 PM" reads " 9:45 PM", "1_:30 PM"
    // reads "1 :30 PM"), where text() would drop empty positions and hide a missing digit.
    QString MaskedText() const;

    // Raises the refusal when the text was changed and a required position is empty.
    void ValidateEdit() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_editMask;
    QString m_textOnEnter;
    bool m_refusing = false;
};
