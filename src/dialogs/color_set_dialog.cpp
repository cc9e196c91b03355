/*
 * Lets the user pick an entry of the colour table from a list and replace its colour. The table
 * kItems ties each list row to a member of ColourTable, and SelectedColour turns the current row
 * into a pointer into the shared state. FormActivate and ColorListClick copy that colour to the
 * swatch, and ChangeBtnClick writes the new one back at once. Closing the dialog therefore neither
 * applies nor undoes anything.
 */
#include "dialogs/color_set_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <iterator>

#include "state/app_state.h"

namespace kestrune {

namespace {

// The list's items in order and the colour-table entry each one edits. Sky, the projected sky
// area, has no item: it is changed through the settings file only.
const struct {
    const char* text;
    // A pointer to member, so one table serves whichever AppState the dialog was given. The row
    // number indexes this table, so list order and table order must stay the same.
    int ColourTable::*colour;
} kItems[] = {
    {"Horizon line", &ColourTable::Hor},
    {"Ecliptic plane line", &ColourTable::Ecl},
    {"Galactic plane line", &ColourTable::Gal},
    {"Night sky ", &ColourTable::NightSky},
    {"Map background", &ColourTable::BackGnd},
    {"Object highlight", &ColourTable::HighLight},
    {"Main grid", &ColourTable::MainGrid},
    {"Secondary grid", &ColourTable::SubGrid},
    {"Grid labels", &ColourTable::GridLab},
    {"Constellation figures", &ColourTable::ConstFig},
    {"Constellation names", &ColourTable::ConstLab},
    {"Constellation boundaries", &ColourTable::ConstBnd},
    {"Galaxy outlines", &ColourTable::GalOutln},
    {"Telescope reticle", &ColourTable::Telescope},
};
constexpr int kItemCount = int(std::size(kItems));

} // namespace

TColorSet::TColorSet(AppState& state, QWidget* parent) : QDialog(parent), state_(state)
{
    setObjectName("ColorSet");
    setWindowTitle("Colours");
    setModal(true);

    auto* column = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName("ColorList");
    for (const auto& item : kItems) list_->addItem(item.text);
    // Measured after the items are added, as the size hints come from them; the list is tall
    // enough to show the rows without scrolling.
    list_->setMinimumHeight(list_->sizeHintForRow(0) * kItemCount + 8);
    list_->setMinimumWidth(list_->sizeHintForColumn(0) + 32);
    column->addWidget(list_);

    auto* panel = new QFrame(this);
    panel->setObjectName("ColorPanel");
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* panelRow = new QHBoxLayout(panel);
    panelRow->setContentsMargins(2, 2, 2, 2);
    swatch_ = new ColourSwatch("ColorImg", 150, 24, panel);
    panelRow->addWidget(swatch_);
    column->addWidget(panel, 0, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout;
    auto* change = DialogButton("ChangeBtn", "Change Color", this);
    auto* ok = DialogButton("OKBtn", "OK", this);
    buttons->addWidget(change);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    column->addLayout(buttons);

    // Follows the current row rather than the mouse, so moving with the arrow keys updates the
    // swatch too.
    connect(list_, &QListWidget::currentRowChanged, this, [this] { ColorListClick(); });
    connect(swatch_, &ColourSwatch::clicked, this, [this] { ChangeBtnClick(); });
    connect(change, &QPushButton::clicked, this, [this] { ChangeBtnClick(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TColorSet::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

int* TColorSet::SelectedColour()
{
    // The row is -1 when nothing is current; callers get null and do nothing.
    const int row = list_->currentRow();
    if (row < 0 || row >= kItemCount) return nullptr;
    return &(state_.Colours.*kItems[row].colour);
}

void TColorSet::FormActivate()
{
    {
        // The swatch is filled directly below, so the row change need not run ColorListClick as
        // well.
        const QSignalBlocker block(list_);
        list_->setCurrentRow(0);
    }
    // Must match row 0 of kItems, the horizon line.
    colourSlot_ = state_.Colours.Hor;
    swatch_->Fill(colourSlot_);
}

void TColorSet::ColorListClick()
{
    if (const int* c = SelectedColour()) {
        colourSlot_ = *c;
        swatch_->Fill(colourSlot_);
    }
}

void TColorSet::ChangeBtnClick()
{
    int* c = SelectedColour();
    if (!c) return;
    const std::optional<int> chosen = chooser_ ? chooser_(*c) : ChooseColourWithDialog(this, *c);
    // A cancelled choice leaves the table and the swatch untouched.
    if (!chosen) return;
    *c = *chosen;
    colourSlot_ = *chosen;
    swatch_->Fill(colourSlot_);
}

} // namespace kestrune
