/*
 * Builds a dialog that sets the sixteen preset buttons beside two plans worked out beforehand, and
 * remembers which plan was picked. The constructor does nearly all the work: it fills the table,
 * noting on the way whether the second plan changes anything, sizes it to its contents, lists what
 * was left out and wires the buttons. The two fill buttons go through Choose; Cancel goes straight
 * to reject() and leaves the choice unset.
 */
#include "presets/form/frm_PresetOffer.h"

#include "tuner/Frequency.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

QString Cell(const std::optional<TStationEntry>& s)
{
    return s ? StationLabel(*s) : QCoreApplication::translate("TfrmPresetOffer", "(empty)");
}

bool Same(const std::optional<TStationEntry>& a, const std::optional<TStationEntry>& b)
{
    // Two empty buttons are alike, an empty and a filled one are not. This must return first, as
    // the next line dereferences both.
    if (!a || !b) return !a && !b;
    // Frequencies are compared as the text shown, so a tiny rounding difference between two
    // doubles does not mark a button as changed. The other fields of an entry do not count.
    return FrequencyText(a->mhz) == FrequencyText(b->mhz) && a->name == b->name;
}

} // namespace

TfrmPresetOffer::TfrmPresetOffer(const QString& title, const QString& heading,
                                 const TPresetButtons& now, const TPresetPlan& replaceAll,
                                 const TPresetPlan& onlyEmpty, const QStringList& leftOut,
                                 QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPresetOffer"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* lblHeading = new QLabel(heading, this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    lblHeading->setWordWrap(true);
    layout->addWidget(lblHeading);

    tblPresets = new QTableWidget(16, 4, this);
    tblPresets->setObjectName(QStringLiteral("tblPresets"));
    tblPresets->setHorizontalHeaderLabels(
        {QCoreApplication::translate("TfrmPresetOffer", "Button"),
         QCoreApplication::translate("TfrmPresetOffer", "Now"),
         QCoreApplication::translate("TfrmPresetOffer", "Replace all"),
         QCoreApplication::translate("TfrmPresetOffer", "Only empty buttons")});
    tblPresets->verticalHeader()->hide();
    tblPresets->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tblPresets->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    tblPresets->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblPresets->setSelectionMode(QAbstractItemView::NoSelection);
    tblPresets->setFocusPolicy(Qt::NoFocus);
    const auto put = [this](int row, int column, const QString& text, bool changed) {
        auto* item = new QTableWidgetItem(text);
        // What would change stands out; what stays is greyed.
        QFont f = item->font();
        f.setBold(changed);
        item->setFont(f);
        // Columns 0 and 1 also pass false for changed, but they show the present state and keep
        // the normal colour.
        if (!changed && column > 1)
            item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        tblPresets->setItem(row, column, item);
    };
    bool emptyChanges = false;
    for (int i = 0; i < 16; ++i) {
        const size_t n = size_t(i);
        put(i, 0, QString::number(i + 1), false);
        put(i, 1, Cell(now[n]), false);
        put(i, 2, Cell(replaceAll.after[n]), !Same(now[n], replaceAll.after[n]));
        // Used twice: for the bold type of this cell and, gathered over all rows, to enable
        // btnOnlyEmpty further down.
        const bool change = !Same(now[n], onlyEmpty.after[n]);
        emptyChanges = emptyChanges || change;
        put(i, 3, Cell(onlyEmpty.after[n]), change);
    }
    // Measures the cells, so it has to come after they are filled.
    tblPresets->resizeColumnsToContents();
    tblPresets->horizontalHeader()->setStretchLastSection(true);
    int width = 0;
    for (int c = 0; c < 4; ++c)
        width += tblPresets->columnWidth(c);
    int height = tblPresets->horizontalHeader()->height();
    for (int r = 0; r < 16; ++r)
        height += tblPresets->rowHeight(r);
    // Room for the header and all sixteen rows without scrolling: with rows of 20 pixels and a
    // header of 24, 16 * 20 + 24 + 4 = 348 high.
    tblPresets->setMinimumSize(width + 4, height + 4);
    layout->addWidget(tblPresets);

    // Starts with what was left out before either plan was made; what a single plan could not
    // place follows with that plan's name in front.
    QStringList notes = leftOut;
    for (const QString& s : replaceAll.unplaced)
        notes << QCoreApplication::translate("TfrmPresetOffer", "Replace all: ") + s;
    for (const QString& s : onlyEmpty.unplaced)
        notes << QCoreApplication::translate("TfrmPresetOffer", "Only empty buttons: ") + s;
    if (!notes.isEmpty()) {
        auto* lblLeftOut =
            new QLabel(QCoreApplication::translate("TfrmPresetOffer", "Left out:"), this);
        layout->addWidget(lblLeftOut);
        auto* txtLeftOut = new QPlainTextEdit(notes.join(QLatin1Char('\n')), this);
        txtLeftOut->setObjectName(QStringLiteral("txtLeftOut"));
        txtLeftOut->setReadOnly(true);
        // One line more than there are notes, but never over six: 2 notes get 3 lines, 5 or more
        // get 6, and a longer list scrolls.
        txtLeftOut->setMaximumHeight(
            std::min(6, int(notes.size()) + 1) * fontMetrics().lineSpacing() + 8);
        layout->addWidget(txtLeftOut);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnReplaceAll =
        new QPushButton(QCoreApplication::translate("TfrmPresetOffer", "&Replace all"), this);
    btnReplaceAll->setObjectName(QStringLiteral("btnReplaceAll"));
    btnOnlyEmpty = new QPushButton(
        QCoreApplication::translate("TfrmPresetOffer", "Only &empty buttons"), this);
    btnOnlyEmpty->setObjectName(QStringLiteral("btnOnlyEmpty"));
    // With no empty button, or nothing new for one, that choice would change nothing.
    btnOnlyEmpty->setEnabled(emptyChanges);
    btnCancel = new QPushButton(QCoreApplication::translate("TfrmPresetOffer", "Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Enter falls to Cancel, which changes nothing, while no other button has the focus.
    btnCancel->setDefault(true);
    for (QPushButton* b : {btnReplaceAll, btnOnlyEmpty, btnCancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(btnReplaceAll, &QPushButton::clicked, this,
            [this] { Choose(TFillChoice::ReplaceAll); });
    connect(btnOnlyEmpty, &QPushButton::clicked, this, [this] { Choose(TFillChoice::OnlyEmpty); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The choice is set before accept(), because accept() ends the dialog and whoever reacts to that
// may read Choice() at once.
void TfrmPresetOffer::Choose(TFillChoice choice)
{
    FChoice = choice;
    accept();
}
