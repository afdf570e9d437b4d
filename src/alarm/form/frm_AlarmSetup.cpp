/*
 * Builds a fixed-size modal form at pixel positions and adjusts its keyboard handling. Key presses
 * of the frequency box pass through eventFilter, which hands Enter to keyPressEvent; from there
 * QDialog triggers the default button. Escape stops in keyPressEvent, so the dialog is left
 * through OK or Cancel, whose clicks set the result that the caller checks.
 */
#include "alarm/form/frm_AlarmSetup.h"

#include "alarm/form/MaskEdit.h"
#include "controls/Fonts.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

// GroupBox1 is declared first in the class and so is built first; the labels and fields that take
// it as parent depend on that order. The custom window hints ask for a title bar without a close
// button.
TfrmAlarmSetup::TfrmAlarmSetup(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint),
      GroupBox1(new QGroupBox(tr("Details"), this)), Label1(new QLabel(tr("Freq.:"), GroupBox1)),
      Label2(new QLabel(tr("Time:"), GroupBox1)), cbFrequencies(new QComboBox(GroupBox1)),
      editTime(new TMaskEdit(GroupBox1)),
      cbAlramActivated(new QCheckBox(tr("Alarm Activated"), GroupBox1)),
      btnOK(new QPushButton(tr("OK"), this)), btnCancel(new QPushButton(tr("Cancel"), this))
{
    setObjectName(QStringLiteral("frmAlarmSetup"));
    setWindowTitle(tr("Alarm Setup"));
    // Metric-compatible stand-ins for the 8-point dialog font, 11 pixels high at 96 dpi.
    QFont dialogFont;
    dialogFont.setFamily(SansSerifFamily());
    dialogFont.setPixelSize(11);
    setFont(dialogFont);
    setFixedSize(234, 178);

    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(0, 0, 234, 131);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(25, 30);
    Label1->adjustSize();
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(25, 62);
    Label2->adjustSize();
    // A screen reader names each field by the label before it.
    Label1->setBuddy(cbFrequencies);
    Label2->setBuddy(editTime);

    cbFrequencies->setObjectName(QStringLiteral("cbFrequencies"));
    cbFrequencies->setEditable(true);
    // Typed text stays in the edit field and is not added to the list when Enter is pressed.
    cbFrequencies->setInsertPolicy(QComboBox::NoInsert);
    cbFrequencies->setGeometry(60, 25, 145, 21);
    cbFrequencies->installEventFilter(this);

    editTime->setObjectName(QStringLiteral("editTime"));
    // The hour's first digit is optional; the other three digits and both letters are required,
    // and the letters are turned to upper case. That makes eight positions, as in "08:30 PM".
    editTime->setEditMask(QStringLiteral("!90:00> LL;1;_"));
    editTime->setMaxLength(8);
    editTime->setGeometry(60, 54, 66, 21);

    cbAlramActivated->setObjectName(QStringLiteral("cbAlramActivated"));
    cbAlramActivated->setGeometry(60, 90, 97, 17);

    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(39, 145, 75, 25);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(118, 145, 75, 25);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The calls chain pairwise, so their order matters: OK, Cancel, check box, frequency, time.
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, cbAlramActivated);
    setTabOrder(cbAlramActivated, cbFrequencies);
    setTabOrder(cbFrequencies, editTime);
    btnOK->setFocus(Qt::OtherFocusReason);
}

bool TfrmAlarmSetup::eventFilter(QObject* watched, QEvent* event)
{
    // An editable combo box keeps Enter to itself; here Enter confirms the dialog as elsewhere.
    if (watched == cbFrequencies && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // While the list is open, Enter must reach it to pick an entry, so the key is left alone.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !cbFrequencies->view()->isVisible()) {
            keyPressEvent(key);
            // Returning true keeps the combo box from handling the same key press again.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// QDialog would reject on Escape. The time field consumes the key while it has changes to undo;
// otherwise the key arrives here and is dropped.
void TfrmAlarmSetup::keyPressEvent(QKeyEvent* event)
{
    // Escape belongs to the time field (undoing its changes) and never closes the dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmAlarmSetup::showEvent(QShowEvent* event)
{
    // The base class may place the dialog relative to its parent, so the centering has to follow
    // it. The frame geometry counts the title bar in, and the available geometry leaves out task
    // bars.
    QDialog::showEvent(event);
    if (const QScreen* s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}
