#pragma once

#include "presets/StationRules.h"

#include <QDialog>
#include <optional>

class QPushButton;
class QTableWidget;

// The confirmation before stations from a band scan or a file reach the preset buttons: what
// each button holds now and what it would hold after "Replace all" or "Only empty buttons",
// and what was left out. Nothing is stored here; the caller stores what was chosen.
class TfrmPresetOffer : public QDialog
{
    Q_OBJECT
public:
    TfrmPresetOffer(const QString& title, const QString& heading, const TPresetButtons& now,
                    const TPresetPlan& replaceAll, const TPresetPlan& onlyEmpty,
                    const QStringList& leftOut, QWidget* parent = nullptr);

    // The choice made; nullopt after "Cancel" or closing the box.
    std::optional<TFillChoice> Choice() const { return FChoice; }

    QTableWidget* tblPresets = nullptr;
    QPushButton* btnReplaceAll = nullptr;
    QPushButton* btnOnlyEmpty = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void Choose(TFillChoice choice);

    std::optional<TFillChoice> FChoice;
};
