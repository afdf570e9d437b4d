/*
 * Lets the user pick a preset and edit its name; it stores nothing itself, its caller reads
 * Preset() and Name() once the dialog is accepted. The hints are copied at construction, and each
 * change of preset refills the name box from them, so choosing another preset drops an edit not
 * yet accepted.
 */
#include "radio/window/frm_PresetName.h"

#include "radio/PresetNames.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

TfrmPresetName::TfrmPresetName(const QStringList& hints, int chosen, QWidget* parent)
    : QDialog(parent), m_hints(hints)
{
    setObjectName(QStringLiteral("frmPresetName"));
    setWindowTitle(QCoreApplication::translate("TfrmPresetName", "Name Preset"));
    auto* form = new QFormLayout(this);
    cbPreset = new QComboBox(this);
    cbPreset->setObjectName(QStringLiteral("cbPreset"));
    for (int n = 1; n <= hints.size(); ++n)
        cbPreset->addItem(QStringLiteral("%1: %2").arg(n).arg(hints.at(n - 1)));
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(kPresetNameLength);
    form->addRow(QCoreApplication::translate("TfrmPresetName", "&Preset:"), cbPreset);
    form->addRow(QCoreApplication::translate("TfrmPresetName", "&Name:"), edtName);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(cbPreset, &QComboBox::currentIndexChanged, this, &TfrmPresetName::presetChosen);
    setPreset(chosen);
    // The first addItem made index 0 current before the signal was connected, so setPreset(1)
    // changes nothing and emits nothing; without this call the box would open empty for preset 1.
    presetChosen();
    setFixedSize(sizeHint());
}

int TfrmPresetName::Preset() const
{
    return cbPreset->currentIndex() + 1;
}

void TfrmPresetName::setPreset(int n)
{
    // Rows count from 0, presets from 1: with sixteen hints, 20 is held to 16 and selects row 15.
    cbPreset->setCurrentIndex(qBound(1, n, int(m_hints.size())) - 1);
}

QString TfrmPresetName::Name() const
{
    return CleanPresetName(edtName->text());
}

void TfrmPresetName::setName(const QString& name)
{
    edtName->setText(name);
}

void TfrmPresetName::presetChosen()
{
    // The name the chosen preset has now, to change or clear.
    edtName->setText(PresetNameOfHint(m_hints.value(Preset() - 1)));
    edtName->selectAll();
}
