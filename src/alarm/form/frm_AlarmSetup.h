#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TMaskEdit;

// The alarm setup dialog: a station, a time of day and the on/off box. It holds no logic; the main
// window fills the controls, runs it modally and reads them back after OK.
class TfrmAlarmSetup : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAlarmSetup(QWidget* parent = nullptr);

    QGroupBox* const GroupBox1;
    QLabel* const Label1;
    QLabel* const Label2;
    QComboBox* const cbFrequencies;
    TMaskEdit* const editTime;
    QCheckBox* const cbAlramActivated;
    QPushButton* const btnOK;
    QPushButton* const btnCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
