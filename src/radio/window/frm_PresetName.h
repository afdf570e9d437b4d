#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;

// The small dialog that names a preset by hand, for radios that send no name: which preset,
// and its name (empty takes the name away).
class TfrmPresetName : public QDialog
{
    Q_OBJECT
public:
    // hints: the sixteen presets' hints, preset 1 first; chosen: the preset to start with.
    TfrmPresetName(const QStringList& hints, int chosen, QWidget* parent = nullptr);

    int Preset() const;
    void setPreset(int n);
    QString Name() const;
    void setName(const QString& name);

    QComboBox* cbPreset;
    QLineEdit* edtName;

private:
    void presetChosen();

    QStringList m_hints;
};
