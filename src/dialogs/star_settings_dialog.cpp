/*
 * Edits the star limits and the symbol size of each magnitude class in the settings that state_
 * refers to. Showing the dialog fills the fields and takes a copy of the settings; Apply writes
 * the fields back, reloads the stars and redraws, and closing runs the same step. Spin values stay
 * in the widgets until then, so code that changes the settings itself must call Refresh before the
 * next apply, or the old spin values win. A size is stored as a symbol number, a multiple of 7
 * that falls as the diameter grows.
 */
#include "dialogs/star_settings_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "astro/frames.h"
#include "dialogs/dialog_support.h"
#include "platform/canvas.h"
#include "platform/files.h"
#include "skyview/render.h"
#include "skyview/stars_layer.h"
#include "state/catalogue_loading.h"

namespace kestrune {

namespace {

// The row number is also the index into StarSizes, so the order and the count of twelve are tied
// to the settings.
const char* const kClassNames[12] = {
    "Magnitude 1.5 and brighter",    "Between magnitude 1.5 and 2.0", "Between magnitude 2.0 and 2.5",
    "Between magnitude 2.5 and 3.0", "Between magnitude 3.0 and 3.5", "Between magnitude 3.5 and 4.0",
    "Between magnitude 4.0 and 5.0", "Between magnitude 5.0 and 6.0", "Between magnitude 6.0 and 7.0",
    "Between magnitude 7.0 and 8.0", "Between magnitude 8.0 and 9.5", "Dimmer than magnitude 9.5",
};

// Equals the largest diameter the spin box allows, so a symbol that wide just fits.
constexpr int kSampleSize = 12;

} // namespace

TStarSettings::TStarSettings(AppState& state, QWidget* parent)
    : QDialog(parent), state_(state), sample_(kSampleSize, kSampleSize, QImage::Format_RGB32)
{
    setObjectName("StarSettings");
    setWindowTitle("Star settings");
    setModal(true);
    sample_.fill(Qt::black);

    auto* column = new QVBoxLayout(this);
    auto* magRow = new QHBoxLayout;
    magSpin_ = new QSpinBox(this);
    magSpin_->setObjectName("MagSpin");
    // Hundredths of a magnitude: 600 stands for 6.0.
    magSpin_->setRange(150, 1100);
    magSpin_->setSingleStep(50);
    magSpin_->setValue(600);
    magRow->addWidget(new QLabel("Display stars to visual magnitude (x100):", this));
    magRow->addWidget(magSpin_);
    column->addLayout(magRow);
    auto* labelRow = new QHBoxLayout;
    labelMagSpin_ = new QSpinBox(this);
    labelMagSpin_->setObjectName("LabelMagSpin");
    labelMagSpin_->setRange(-150, 1100);
    labelMagSpin_->setSingleStep(50);
    labelMagSpin_->setValue(AppSettings{}.StarLabelMag);
    labelMagSpin_->setToolTip("View, Labels, Named Stars shows or hides the names");
    labelRow->addWidget(new QLabel("Name stars to visual magnitude (x100):", this));
    labelRow->addWidget(labelMagSpin_);
    column->addLayout(labelRow);

    auto* group = new QGroupBox("Star Display sizes", this);
    group->setObjectName("SizeGroup");
    auto* g = new QGridLayout(group);
    sizeList_ = new QListWidget(group);
    sizeList_->setObjectName("SizeList");
    for (const char* name : kClassNames) sizeList_->addItem(name);
    sizeList_->setMinimumWidth(sizeList_->sizeHintForColumn(0) + 24);
    sizeList_->setMinimumHeight(sizeList_->sizeHintForRow(0) * 12 + 8);
    diamSpin_ = new QSpinBox(group);
    diamSpin_->setObjectName("DiamSpin");
    diamSpin_->setRange(1, 12);
    diamSpin_->setValue(12);
    sampleView_ = new QLabel(group);
    sampleView_->setObjectName("Sample");
    sampleView_->setFixedSize(kSampleSize, kSampleSize);
    sampleView_->setPixmap(QPixmap::fromImage(sample_));
    g->addWidget(sizeList_, 0, 0, 4, 1);
    g->addWidget(new QLabel("Circle diameter (pixels)", group), 0, 1);
    g->addWidget(diamSpin_, 1, 1);
    g->addWidget(new QLabel("Sample (Class O star)", group), 2, 1);
    g->addWidget(sampleView_, 3, 1, Qt::AlignTop | Qt::AlignHCenter);
    column->addWidget(group);

    auto* buttons = new QHBoxLayout;
    auto* defaults = DialogButton("DefaultBtn", "Default Values", this);
    auto* undo = DialogButton("UndoBtn", "Undo Changes", this);
    auto* apply = DialogButton("ApplyBtn", "Apply", this);
    buttons->addWidget(defaults);
    buttons->addWidget(undo);
    buttons->addStretch(1);
    buttons->addWidget(apply);
    column->addLayout(buttons);

    // Connected only after the first values are set, so building the dialog runs no handler.
    connect(sizeList_, &QListWidget::currentRowChanged, this, [this] { SizeListClick(); });
    connect(diamSpin_, &QSpinBox::valueChanged, this, [this] { DiamSpinChange(); });
    connect(apply, &QPushButton::clicked, this, [this] { ApplyBtnClick(); });
    connect(defaults, &QPushButton::clicked, this, [this] { DefaultBtnClick(); });
    connect(undo, &QPushButton::clicked, this, [this] { UndoBtnClick(); });
}

void TStarSettings::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

// Every way of closing (the close box, Escape) applies the spin values.
void TStarSettings::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TStarSettings::FormActivate()
{
    Refresh();
    // Taken once per showing and not per Apply, so Undo goes back past every Apply made since.
    RestoreCopy = state_.Settings;
}

void TStarSettings::Refresh()
{
    {
        const QSignalBlocker block(magSpin_);
        magSpin_->setValue(state_.Settings.MaxStarMag);
    }
    {
        const QSignalBlocker block(labelMagSpin_);
        labelMagSpin_->setValue(state_.Settings.StarLabelMag);
    }
    // With nothing selected the row is -1, which must not become the index used below.
    if (sizeList_->currentRow() < 0 || sizeList_->currentRow() >= 12) {
        const QSignalBlocker block(sizeList_);
        sizeList_->setCurrentRow(0);
    }
    {
        const QSignalBlocker block(diamSpin_);
        // Symbol number back to diameter: a stored 14 gives 12 - 14 / 7 = 10.
        diamSpin_->setValue(12 - state_.Settings.StarSizes[std::size_t(sizeList_->currentRow())] / 7);
    }
    DrawSample(diamSpin_->value());
}

void TStarSettings::SizeListClick()
{
    const int k = sizeList_->currentRow();
    if (k < 0 || k >= 12) return;
    // DrawSample is called directly below, so the spin box's own signal would only draw twice. The
    // direct call also covers a class with the same diameter as the last one, where valueChanged
    // does not fire. A diameter not yet applied for the class left is replaced here.
    const QSignalBlocker block(diamSpin_);
    diamSpin_->setValue(12 - state_.Settings.StarSizes[std::size_t(k)] / 7);
    DrawSample(diamSpin_->value());
}

void TStarSettings::DiamSpinChange()
{
    DrawSample(diamSpin_->value());
}

void TStarSettings::DrawSample(int d)
{
    // Diameter 12 gives symbol 0 and diameter 1 gives 77. The number is set even when the file
    // cannot be loaded.
    sampleSymbol_ = 84 - 7 * d;
    sample_.fill(Qt::black);
    // The sky view's own symbol file, OR-ed onto black as the star layer draws it. A missing
    // file leaves the sample black.
    const std::string path =
        state_.Settings.ProgPath + "Symbols/Stars/" + std::to_string(sampleSymbol_) + ".bmp";
    Bitmap symbol;
    if (FileExists(path) && symbol.LoadFromFile(path)) {
        Bitmap target;
        target.SetSize(kSampleSize, kSampleSize);
        Canvas& c = target.canvas();
        c.SetBrushColour(kBlack);
        c.FillRect(0, 0, kSampleSize, kSampleSize);
        c.SetCopyMode(CopyMode::SrcPaint);
        // Centres a symbol d pixels wide: 12 starts at 0, 5 starts at 6 - 2 = 4.
        c.Draw(6 - d / 2, 6 - d / 2, symbol);
        // target ends with this block, so the sample takes pixels of its own.
        sample_ = target.image().copy();
    }
    sampleView_->setPixmap(QPixmap::fromImage(sample_));
}

void TStarSettings::ReloadStars()
{
    // Loading comes first, so that the redraw finds the stars for the new limit.
    LoadAndPrecessStars(state_);
    GuardedRedrawSky(state_, false);
}

// Stores both limits but only the selected class's diameter; the other eleven keep their stored
// sizes. The settings are written before ReloadStars, which works from them.
void TStarSettings::ApplyBtnClick()
{
    state_.Settings.MaxStarMag = magSpin_->value();
    state_.Settings.StarLabelMag = labelMagSpin_->value();
    const int k = std::clamp(sizeList_->currentRow(), 0, 11);
    state_.Settings.StarSizes[std::size_t(k)] = 84 - 7 * diamSpin_->value();
    ReloadStars();
}

void TStarSettings::FormClose()
{
    ApplyBtnClick();
}

void TStarSettings::DefaultBtnClick()
{
    state_.Settings.MaxStarMag = 600;
    state_.Settings.StarLabelMag = AppSettings{}.StarLabelMag;
    // Class 0 gets symbol 0 (12 pixels), class 11 gets 77 (1 pixel).
    for (int k = 0; k < 12; ++k) state_.Settings.StarSizes[std::size_t(k)] = 7 * k;
    // The spin boxes must show the defaults before ApplyBtnClick reads them, or their old values
    // would overwrite what was just set.
    Refresh();
    ApplyBtnClick();
}

void TStarSettings::UndoBtnClick()
{
    // Every setting goes back, but the clock keeps running: the moment shown is not a setting
    // the dialog changed.
    const TIME now = state_.Settings.CurrentTime;
    const bool daylight = state_.Settings.DaylightSaving;
    const float zone = state_.Settings.TimeZone;
    state_.Settings = RestoreCopy;
    state_.Settings.CurrentTime = now;
    state_.Settings.DaylightSaving = daylight;
    state_.Settings.TimeZone = zone;
    // Closing applies whatever the fields hold, so without this the undone values would come back.
    Refresh();
    // The star layer must never read past the stars loaded: a limit put back is loaded now.
    if (StarLimitStep(state_.Settings.MaxStarMag) != state_.Stars.Loaded.step)
        ReloadStars();
}

} // namespace kestrune
