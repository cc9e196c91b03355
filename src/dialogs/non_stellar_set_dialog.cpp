/*
 * Edits the deep sky display settings on a private copy and brings that copy into the program when
 * asked. Showing the dialog takes two copies of the settings: working_, which the handlers change
 * at the selected catalogue or type, and restore_, which they leave alone. Apply, OK and Restore
 * all go through BringIn, which copies the dialog's five fields into the live settings, loads or
 * releases catalogues, refreshes draw flags and redraws the sky. The selection indexes must be set
 * before a page is refreshed, since the refresh methods read them to pick what to show.
 */
#include "dialogs/non_stellar_set_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QDoubleSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

#include "catalogues/deepsky.h"
#include "skyview/deepsky_layer.h"
#include "skyview/render.h"
#include "state/catalogue_loading.h"
#include "dialogs/window_host.h"

namespace kestrune {

namespace {

// The row in this list is the catalogue index used for UseCat, the descriptions below, LoadDeepSky
// and ReleaseDeepSky, so the order is fixed by those and not free to be sorted.
const char* const kCatalogueItems[kDeepSkyCatalogueCount] = {
    "RNGC", "IC", "Messier", "Lynd dark nebulae", "Barnard dark nebulae", "Arp peculiar galaxies",
    "RC3 galaxies"};
const char* const kCatalogueDescriptions[kDeepSkyCatalogueCount] = {
    "Revised New General Catalogue of nebulae and star clusters (8163 records).",
    "Index Catalogue of nebulae and star clusters.",
    "Messier Catalogue of notable objects visible from northern mid latitudes (110 records).",
    "Lynd catalogue of dark nebulae.",
    "Barnard's catalogue of dark nebulae.",
    "Arp Catalogue of peculiar galaxies and associations.",
    "RC3 catalogue of galaxies; contains size information."};
// The row is the object type: it indexes ShowObjects, DrawObjLab, MaxMag and Symbol, and also
// picks the row of the symbol sheet. Moving an entry would attach its name to another type's
// settings and pictures.
const char* const kTypeItems[kDeepSkyTypes] = {
    "Unverified southern object", "Open clusters", "Globular clusters", "Diffuse nebulae",
    "Planetary nebulae", "Galaxies", "Cluster associated with nebulosity", "Non existent objects",
    "Objects in Large Magellanic Cloud", "Objects in Small Magellanic Cloud", "Unknown",
    "Double stars", "Uncertain (may not exist)", "Single stars", "Triple stars", "Asterisms",
    "Plate defects", "Super nova remnants", "Dark nebulae", "Quasars", "Galaxy clusters", "Pulsars"};

const char* YesNo(bool b) { return b ? "YES" : "NO"; }

QPushButton* Button(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Qt makes push buttons in a dialog auto-default, so Enter in the magnitude field could
    // otherwise press one of them.
    b->setAutoDefault(false);
    return b;
}

QLabel* Caption(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

// The strip of a type's ten symbols; a click picks the symbol under the pointer.
class SymbolStripImage : public QLabel {
public:
    SymbolStripImage(std::function<void(int)> onClick, QWidget* parent)
        : QLabel(parent), onClick_(std::move(onClick)) {}

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            onClick_(int(e->position().x()));
    }

private:
    std::function<void(int)> onClick_;
};

// A rectangle of the symbol sheet as a picture; black where the sheet has nothing.
QPixmap SheetPart(const Bitmap& sheet, const CanvasRect& r)
{
    QImage out(r.width(), r.height(), QImage::Format_RGB32);
    // A new QImage has undefined contents, so the fill is needed even when a sheet is about to be
    // copied over it, and it is the whole result when the sheet is empty.
    out.fill(Qt::black);
    if (!sheet.Empty()) {
        Bitmap target;
        target.SetImage(out);
        target.canvas().CopyRect(CanvasRect{0, 0, r.width(), r.height()}, sheet.canvas(), r);
        // The copy was drawn into target, so the picture has to be read back from there.
        out = target.image();
    }
    return QPixmap::fromImage(out);
}

// Lists the fields this dialog owns. Both BringIn and Restore rely on it, so a setting added to
// the dialog must be added here too, or Apply would silently leave it out.
void CopyDialogFields(AppSettings& to, const AppSettings& from)
{
    to.UseCat = from.UseCat;
    to.ShowObjects = from.ShowObjects;
    to.DrawObjLab = from.DrawObjLab;
    to.MaxMag = from.MaxMag;
    to.Symbol = from.Symbol;
}

} // namespace

// Builds the controls with neutral values; the real ones arrive from FormActivate. The signals are
// connected last, so that the starting value given to the magnitude field does not reach
// MagSpinChange.
TNonStellarSet::TNonStellarSet(AppState& state, QWidget* parent) : QDialog(parent), state_(state)
{
    setObjectName("NonStellarSet");
    setWindowTitle("Deep Sky Object Settings");
    setModal(true);

    auto* column = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageControl");
    column->addWidget(pages_);

    // "Selected Catalogues"
    auto* catPage = new QWidget(pages_);
    catPage->setObjectName("CatPage");
    auto* cg = new QGridLayout(catPage);
    catList_ = new QListWidget(catPage);
    catList_->setObjectName("CatList");
    for (const char* item : kCatalogueItems)
        catList_->addItem(item);
    useCatBtn_ = Button("UseCatBtn", "NO", catPage);
    catDesc_ = new QPlainTextEdit(catPage);
    catDesc_->setObjectName("CatDesc");
    catDesc_->setReadOnly(true);
    catDesc_->setMaximumHeight(60);
    cg->addWidget(Caption("Catalogue", catPage), 0, 0);
    cg->addWidget(Caption("Use Catalogue?", catPage), 0, 1);
    cg->addWidget(catList_, 1, 0, 2, 1);
    cg->addWidget(useCatBtn_, 1, 1, Qt::AlignTop);
    cg->addWidget(Caption("Catalogue Description:", catPage), 3, 0, 1, 2);
    cg->addWidget(catDesc_, 4, 0, 1, 2);
    pages_->addTab(catPage, "Selected Catalogues");

    // "Object Settings"
    auto* typePage = new QWidget(pages_);
    typePage->setObjectName("ObjectPage");
    auto* tg = new QGridLayout(typePage);
    typeList_ = new QListWidget(typePage);
    typeList_->setObjectName("TypeList");
    for (const char* item : kTypeItems)
        typeList_->addItem(item);
    visibleBtn_ = Button("VisibleBtn", "NO", typePage);
    labelBtn_ = Button("LabelBtn", "NO", typePage);
    // Typed in magnitudes; the settings keep hundredths.
    magSpin_ = new QDoubleSpinBox(typePage);
    magSpin_->setObjectName("MagSpin");
    magSpin_->setDecimals(2);
    // Matches the 100 to 2000 hundredths that MagSpinChange accepts; change both together.
    magSpin_->setRange(1.0, 20.0);
    magSpin_->setSingleStep(0.5);
    magSpin_->setValue(10.0);
    symbolImage_ = new QLabel(typePage);
    symbolImage_->setObjectName("SymbolImage");
    symbolImage_->setFixedSize(15, 15);
    symbolStrip_ = new SymbolStripImage([this](int x) { SymbolStripClick(x); }, typePage);
    symbolStrip_->setObjectName("SymbolStrip");
    // Ten symbols of 15 pixels side by side, the same measure SymbolStripClick divides by.
    symbolStrip_->setFixedSize(150, 15);
    tg->addWidget(Caption("Object Type", typePage), 0, 0);
    tg->addWidget(typeList_, 1, 0, 9, 1);
    tg->addWidget(Caption("Are Visible?", typePage), 1, 1);
    tg->addWidget(visibleBtn_, 2, 1);
    tg->addWidget(Caption("Draw labels?", typePage), 3, 1);
    tg->addWidget(labelBtn_, 4, 1);
    tg->addWidget(Caption("Limiting magnitude for display:", typePage), 5, 1);
    tg->addWidget(magSpin_, 6, 1);
    tg->addWidget(Caption("Symbol:", typePage), 7, 1);
    auto* symbols = new QHBoxLayout;
    symbols->addWidget(symbolImage_);
    symbols->addSpacing(12);
    symbols->addWidget(symbolStrip_);
    symbols->addStretch(1);
    tg->addLayout(symbols, 8, 1);
    tg->setRowStretch(9, 1);
    pages_->addTab(typePage, "Object Settings");

    auto* buttons = new QHBoxLayout;
    auto* apply = Button("ApplyBtn", "Apply", this);
    auto* restore = Button("RestoreBtn", "Restore", this);
    auto* ok = Button("OKBtn", "OK", this);
    buttons->addStretch(1);
    buttons->addWidget(apply);
    buttons->addWidget(restore);
    buttons->addWidget(ok);
    column->addLayout(buttons);

    connect(catList_, &QListWidget::currentRowChanged, this, [this](int row) { CatListClick(row); });
    connect(useCatBtn_, &QPushButton::clicked, this, [this] { UseCatBtnClick(); });
    connect(typeList_, &QListWidget::currentRowChanged, this, [this](int row) { TypeListClick(row); });
    connect(visibleBtn_, &QPushButton::clicked, this, [this] { VisibleBtnClick(); });
    connect(labelBtn_, &QPushButton::clicked, this, [this] { LabelBtnClick(); });
    // Rounding matters here: 4.35 * 100.0 falls just below 435 in binary floating point, and plain
    // truncation would store 434.
    connect(magSpin_, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { MagSpinChange(int(std::lround(v * 100.0))); });
    connect(apply, &QPushButton::clicked, this, [this] { ApplyBtnClick(); });
    connect(restore, &QPushButton::clicked, this, [this] { RestoreBtnClick(); });
    connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
}

void TNonStellarSet::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TNonStellarSet::FormActivate()
{
    // The first showing starts at the first catalogue and type; later showings keep the rows
    // selected before.
    if (!activated_) {
        activated_ = true;
        catalogue_ = 0;
        type_ = 0;
    }
    // Taking both copies afresh drops edits that were never applied, and makes this showing the
    // point that Restore returns to, however often Apply is used in between.
    restore_ = state_.Settings;
    working_ = state_.Settings;
    RefreshCataloguePage();
    RefreshTypePage();
}

void TNonStellarSet::RefreshCataloguePage()
{
    {
        // Blocked so that selecting the row from code does not come back through CatListClick as
        // if the user had picked it.
        const QSignalBlocker block(catList_);
        catList_->setCurrentRow(catalogue_);
    }
    useCatBtn_->setText(YesNo(working_.UseCat[catalogue_]));
    catDesc_->setPlainText(kCatalogueDescriptions[catalogue_]);
}

void TNonStellarSet::RefreshTypePage()
{
    const int t = type_;
    {
        const QSignalBlocker block(typeList_);
        typeList_->setCurrentRow(t);
    }
    visibleBtn_->setText(YesNo(working_.ShowObjects[t]));
    labelBtn_->setText(YesNo(working_.DrawObjLab[t]));
    {
        // A limit outside the spin's range shows clamped but stays as it is until edited.
        const QSignalBlocker block(magSpin_);
        // A stored 2500 becomes 25.0 and is shown as 20.00; without the blocker the change signal
        // would make MagSpinChange write 2000 into working_ just by looking at the type.
        magSpin_->setValue(working_.MaxMag[t] / 100.0);
    }
    const int col = working_.Symbol[t];
    // The sheet has one row per type and one column per symbol, in 15 pixel cells. Type 5 with
    // symbol 3 gives the rectangle 45, 75, 60, 90; the strip below takes the first ten columns of
    // the same row.
    symbolImage_->setPixmap(SheetPart(state_.NonStellarSymbols, CanvasRect{15 * col, 15 * t, 15 * col + 15, 15 * t + 15}));
    symbolStrip_->setPixmap(SheetPart(state_.NonStellarSymbols, CanvasRect{0, 15 * t, 150, 15 * t + 15}));
}

void TNonStellarSet::CatListClick(int row)
{
    // Qt reports row -1 when a list has no current item, which must not become an array index.
    if (row < 0 || row >= kDeepSkyCatalogueCount || row == catalogue_)
        return;
    catalogue_ = row;
    RefreshCataloguePage();
}

void TNonStellarSet::UseCatBtnClick()
{
    working_.UseCat[catalogue_] = !working_.UseCat[catalogue_];
    useCatBtn_->setText(YesNo(working_.UseCat[catalogue_]));
}

void TNonStellarSet::TypeListClick(int row)
{
    // Nothing has to be saved before leaving the old type, since each handler has already written
    // its edit into working_.
    if (row < 0 || row >= kDeepSkyTypes || row == type_)
        return;
    type_ = row;
    RefreshTypePage();
}

void TNonStellarSet::VisibleBtnClick()
{
    working_.ShowObjects[type_] = !working_.ShowObjects[type_];
    visibleBtn_->setText(YesNo(working_.ShowObjects[type_]));
}

void TNonStellarSet::LabelBtnClick()
{
    working_.DrawObjLab[type_] = !working_.DrawObjLab[type_];
    labelBtn_->setText(YesNo(working_.DrawObjLab[type_]));
}

void TNonStellarSet::MagSpinChange(int value)
{
    // The spin box keeps to this range by itself; the clamp covers direct calls to the handler.
    working_.MaxMag[type_] = std::clamp(value, 100, 2000);
}

void TNonStellarSet::SymbolStripClick(int x)
{
    // Integer division gives the column: x = 47 picks symbol 3 and x = 149 picks 9. The clamp
    // keeps positions beyond either end on the first or last symbol.
    working_.Symbol[type_] = std::clamp(x / 15, 0, 9);
    RefreshTypePage();
}

// Only the dialog's own fields are brought in: the rest of the copies was taken at activation,
// and the clock and the view have moved on since.
void TNonStellarSet::BringIn(const AppSettings& from)
{
    WindowHost* host = HostOf(this);
    // A message box runs its own event loop, in which timers go on firing, so the clock is held
    // before any catalogue is loaded. Without a host there is no clock to hold and the result is
    // false.
    const bool clockWasRunning = host && host->PauseClock();  // a missing file's message box

    AppSettings& set = state_.Settings;
    // The comparison and the copy of the old use flags must come before CopyDialogFields, after
    // which both sides would be equal and no change would be seen. A change of labels or symbols
    // alone leaves this false and relies on the redraw.
    const bool flagsChanged = set.MaxMag != from.MaxMag || set.ShowObjects != from.ShowObjects;
    const auto wasUsed = set.UseCat;
    CopyDialogFields(set, from);
    for (int c = 0; c < kDeepSkyCatalogueCount; ++c) {
        // Catalogues whose use stays the same are skipped, so pressing Apply twice does not load
        // them again.
        if (set.UseCat[c] == wasUsed[c])
            continue;
        if (set.UseCat[c])
            LoadDeepSky(state_, c);   // flagged for the new limits and visibilities
        else
            ReleaseDeepSky(state_, c);
    }
    // A limit or a visibility the user sets shows at once, not only after a reload.
    if (flagsChanged)
        UpdateDeepSkyDrawFlags(state_);
    GuardedRedrawSky(state_, false);

    // Hands back what PauseClock reported, so the host can tell a clock that was running from one
    // already stopped.
    if (host)
        host->ResumeClock(clockWasRunning);
}

// working_ is left as it is, so editing can go on from the applied state while the dialog stays
// open.
void TNonStellarSet::ApplyBtnClick()
{
    BringIn(working_);
}

void TNonStellarSet::OKBtnClick()
{
    BringIn(working_);
    accept();
}

// Takes effect in the live settings at once, with no Apply needed. restore_ itself is unchanged,
// so the button can be used again after further edits.
void TNonStellarSet::RestoreBtnClick()
{
    // Catalogues are loaded and released as "Apply" does, so none is used without being loaded.
    BringIn(restore_);
    // Brings the working copy back in step; otherwise the pages would still show the abandoned
    // edits and a following OK would apply them again.
    CopyDialogFields(working_, restore_);
    RefreshCataloguePage();
    RefreshTypePage();
}

} // namespace kestrune
