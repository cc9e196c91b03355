/*
 * Runs the map window: widgets and menu items on one side, the map and its state in map_ on the
 * other. Handlers copy switches or controls into map_.state, have the map drawn again, then show
 * its images, and the handlers that change the look also store the state in the settings.
 * Activation goes the other way and fills the widgets from the map. Printing, preview and PDF
 * output work from the same map_, after picking up the grid increments from the controls. The
 * menus must be built before the controls, which extend the layout made there.
 */
#include "starmap/forms/map_form.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "platform/convert.h"
#include "platform/messages.h"
#include "starmap/map_page.h"
#include "skyview/night_vision.h"

namespace kestrune {

namespace {


QSpinBox* MakeSpin(QWidget* parent, const char* name, int lo, int hi, int step, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    // The range goes before the value, because setValue clamps to the range in force, which is 0
    // to 99 in a new QSpinBox.
    spin->setRange(lo, hi);
    spin->setSingleStep(step);
    spin->setValue(value);
    return spin;
}

} // namespace

TMapF::TMapF(AppState& state, QWidget* parent) : QDialog(parent), state_(state)
{
    setObjectName("MapF");
    setWindowTitle("Create a map");
    // This order is required: BuildMenus installs the layout that BuildControls fetches with
    // layout(), and creates the "Star labels" action that the check box switches.
    BuildMenus();
    BuildControls();
}

QAction* TMapF::AddAction(QMenu* menu, const char* name, const QString& text, bool checkable, bool checked)
{
    // The dialog is the parent and deletes the action; the menu merely shows it.
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    a->setCheckable(checkable);
    a->setChecked(checked);
    menu->addAction(a);
    return a;
}

void TMapF::BuildMenus()
{
    auto* bar = new QMenuBar(this);
    bar->setObjectName("MainMenu");
    QMenu* show = bar->addMenu("&Show");
    show->setObjectName("ShowMenu");
    const MapSettings& kept = state_.Settings.Map;
    // Ties a menu item to its switch in MapState through a pointer to member, so one handler and
    // one loop serve all such items, and a new switch needs one more line here.
    auto item = [&](const char* name, const char* text, bool on, bool MapState::*field) {
        QAction* a = AddAction(show, name, text, true, on);
        showItems_.push_back({a, field});
        // The signal is triggered, not toggled: it comes from the user's choice and not from
        // setChecked, so SyncShowItems can set the marks without drawing the map each time.
        connect(a, &QAction::triggered, this, [this, a] { GuardedHandler([&] { ShowItemClick(a); }); });
        return a;
    };
    item("ShowPlanets", "Planets", kept.ShowPlanets, &MapState::showPlanets);
    item("ShowPlanetLabels", "Planet labels", kept.ShowPlanetLabels, &MapState::showPlanetLabels);
    show->addSeparator();
    // The two star items stay out of showItems_ because they have handlers of their own;
    // SyncShowItems therefore sets them separately.
    showStars_ = AddAction(show, "ShowStars", "Stars", true, kept.ShowStars);
    showStarLabels_ = AddAction(show, "ShowStarLabels", "Star labels", true, kept.ShowStarLabels);
    show->addSeparator();
    item("ShowDeepSky", "Deep sky objects", kept.ShowDeepSky, &MapState::showDeepSky);
    item("ShowDeepSkyLabels", "Deep sky object labels", kept.ShowDeepSkyLabels, &MapState::showDeepSkyLabels);
    show->addSeparator();
    item("ShowTitleBlock", "Title block", kept.TitleBlock, &MapState::titleBlock);
    item("ShowTargetCross", "Target cross", kept.TargetCross, &MapState::targetCross);
    item("ShowTelradRings", "Telrad rings (0.5\u00b0, 2\u00b0, 4\u00b0)", kept.TelradRings, &MapState::telradRings);
    item("ShowEyepieceRing", "Eyepiece field", kept.EyepieceRing, &MapState::eyepieceRing);

    // An entry directly on the menu bar, with no menu under it, so a click runs its command at
    // once.
    auto top = [&](const char* name, const QString& text) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        bar->addAction(a);
        return a;
    };
    QAction* print = top("PrintItem", "&Print");
    QAction* preview = top("PrintPreview", "Print P&review");
    QAction* pdf = top("SaveAsPdf", "Save as PDF...");
    QAction* list = top("PrintListCharts", "Print charts for the list...");

    connect(showStars_, &QAction::triggered, this, [this] { GuardedHandler([&] { ShowStarsClick(); }); });
    connect(showStarLabels_, &QAction::triggered, this, [this] { GuardedHandler([&] { ShowStarLabelsClick(); }); });
    connect(print, &QAction::triggered, this, [this] { GuardedHandler([&] { PrintClick(); }); });
    connect(preview, &QAction::triggered, this, [this] { GuardedHandler([&] { PrintPreviewClick(); }); });
    connect(pdf, &QAction::triggered, this, [this] { GuardedHandler([&] { SaveAsPdfClick(); }); });
    connect(list, &QAction::triggered, this, [this] { GuardedHandler([&] { PrintListChartsClick(); }); });

    auto* outer = new QVBoxLayout(this);
    outer->setMenuBar(bar);
}

void TMapF::BuildControls()
{
    // The cast holds because BuildMenus gave the dialog a QVBoxLayout.
    auto* outer = static_cast<QVBoxLayout*>(layout());
    auto* row = new QHBoxLayout;
    outer->addLayout(row);

    auto* pictures = new QVBoxLayout;
    pictures->setSpacing(2);
    mapImage_ = new QLabel(this);
    mapImage_->setObjectName("MapImage");
    // The label gets the map's size, and FormActivate reads it back from the label, so the drawn
    // image fits it pixel for pixel.
    mapImage_->setFixedSize(map_.state.W, map_.state.H);
    mapImage_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    legendImage_ = new QLabel(this);
    legendImage_->setObjectName("LegendImage");
    legendImage_->setFixedSize(map_.state.W, 89);
    legendImage_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pictures->addWidget(mapImage_);
    pictures->addWidget(legendImage_);
    pictures->addStretch(1);
    row->addLayout(pictures);

    auto* panel = new QWidget(this);
    panel->setObjectName("ControlPanel");
    auto* side = new QVBoxLayout(panel);
    side->setContentsMargins(0, 0, 0, 0);

    auto* centre = new QGroupBox("Centre and field", panel);
    auto* centreForm = new QFormLayout(centre);
    raEdit_ = new QLineEdit(centre);
    raEdit_->setObjectName("RAEdit");
    // The backslashes make h, m and s plain text; a bare h in a Qt mask would stand for a hex
    // digit. The character after the semicolon fills empty places, here a space.
    raEdit_->setInputMask("00\\h 00\\m 00.0\\s; ");
    decEdit_ = new QLineEdit(centre);
    decEdit_->setObjectName("DecEdit");
    // The leading # accepts a sign as well as a digit, which a declination south of the equator
    // needs.
    decEdit_->setInputMask("#00\u00b0 00\\m 00.0\\s; ");
    fieldOfView_ = MakeSpin(centre, "FieldOfView", kMapFieldMin, kMapFieldMax, 1, 20);
    centreForm->addRow("R.A.:", raEdit_);
    centreForm->addRow("Dec.:", decEdit_);
    centreForm->addRow("Field of view (\u00b0):", fieldOfView_);
    side->addWidget(centre);

    auto* grid = new QGroupBox("Grid", panel);
    auto* gridForm = new QFormLayout(grid);
    drawGrid_ = new QCheckBox("Draw the grid", grid);
    drawGrid_->setObjectName("DrawGrid");
    drawGrid_->setChecked(true);
    // In minutes of right ascension: the grid code multiplies by pi/720, so 60 gives 15 degrees
    // between lines and 4 gives 1 degree. The lower limits here and for the declination must stay
    // above zero, since the grid window divides by these steps.
    raIncrement_ = MakeSpin(grid, "RAIncrement", 4, 60, 4, 60);
    decIncrement_ = MakeSpin(grid, "DecIncrement", 1, 20, 1, 10);
    gridForm->addRow(drawGrid_);
    gridForm->addRow("R.A. grid increment (m)", raIncrement_);
    gridForm->addRow("Dec. grid increment (\u00b0)", decIncrement_);
    side->addWidget(grid);

    auto* stars = new QGroupBox("Stars", panel);
    auto* starsForm = new QFormLayout(stars);
    symbolSize_ = MakeSpin(stars, "SymbolSize", 1, 20, 1, 1);
    showLabels_ = new QCheckBox("Show star labels", stars);
    showLabels_->setObjectName("ShowLabels");
    showLabels_->setChecked(true);
    starLabelMag_ = new QDoubleSpinBox(stars);
    starLabelMag_->setObjectName("StarLabelMag");
    starLabelMag_->setRange(-2.0, 20.0);
    starLabelMag_->setSingleStep(0.5);
    starLabelMag_->setDecimals(1);
    starLabelMag_->setValue(4.0);
    allStarLabels_ = new QCheckBox("Label every named star", stars);
    allStarLabels_->setObjectName("AllStarLabels");
    starsForm->addRow("Star Symbol Sizes:", symbolSize_);
    starsForm->addRow(showLabels_);
    starsForm->addRow("Names to magnitude:", starLabelMag_);
    starsForm->addRow(allStarLabels_);
    side->addWidget(stars);

    auto* sights = new QGroupBox("Sight rings", panel);
    auto* sightsForm = new QFormLayout(sights);
    eyepieceField_ = new QDoubleSpinBox(sights);
    eyepieceField_->setObjectName("EyepieceField");
    eyepieceField_->setRange(0.05, 30.0);
    eyepieceField_->setSingleStep(0.1);
    eyepieceField_->setDecimals(2);
    eyepieceField_->setValue(1.0);
    sightsForm->addRow("Eyepiece field (\u00b0):", eyepieceField_);
    side->addWidget(sights);

    side->addStretch(1);
    auto* redraw = new QPushButton("Redraw", panel);
    redraw->setObjectName("RedrawBtn");
    // Enter pressed in one of the text fields redraws the map.
    redraw->setDefault(true);
    auto* print = new QPushButton("Print", panel);
    print->setObjectName("PrintBtn");
    side->addWidget(redraw);
    side->addWidget(print);
    row->addWidget(panel);

    connect(redraw, &QPushButton::clicked, this, [this] { GuardedHandler([&] { RedrawBtnClick(); }); });
    connect(print, &QPushButton::clicked, this, [this] { GuardedHandler([&] { PrintClick(); }); });
    // The menu item and the check box are one switch.
    connect(showLabels_, &QCheckBox::toggled, this, [this](bool on) { showStarLabels_->setChecked(on); });
    // Only the names to the magnitude, or every name.
    connect(allStarLabels_, &QCheckBox::toggled, this, [this](bool on) { starLabelMag_->setEnabled(!on); });
    // The window keeps to the size its layout asks for, so the user cannot stretch it away from
    // the fixed pictures.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Takes a snapshot of the widgets and changes nothing; the map sees the values only when a command
// passes them on.
MapControls TMapF::Controls() const
{
    MapControls c;
    // displayText keeps the spaces of places left empty, where text() would drop them, so each
    // digit stays at its fixed position in the string.
    c.raText = raEdit_->displayText().toStdString();
    c.decText = decEdit_->displayText().toStdString();
    c.symbolSize = symbolSize_->value();
    c.decIncrement = decIncrement_->value();
    c.raIncrement = raIncrement_->value();
    c.fieldOfView = fieldOfView_->value();
    c.showStarLabels = showLabels_->isChecked();
    c.drawGrid = drawGrid_->isChecked();
    c.labelAllStars = allStarLabels_->isChecked();
    c.starLabelMag = float(starLabelMag_->value());
    c.eyepieceField = float(eyepieceField_->value());
    return c;
}

// The reverse of Controls. The spin boxes clamp values outside their ranges, so reading the
// controls back can give other numbers than were set. A check box that changes here also fires its
// toggled connection, which carries along the "Star labels" menu item or the enabling of the
// magnitude box.
void TMapF::SetControls(const MapControls& c)
{
    raEdit_->setText(QString::fromStdString(c.raText));
    decEdit_->setText(QString::fromStdString(c.decText));
    symbolSize_->setValue(c.symbolSize);
    decIncrement_->setValue(c.decIncrement);
    raIncrement_->setValue(c.raIncrement);
    fieldOfView_->setValue(c.fieldOfView);
    showLabels_->setChecked(c.showStarLabels);
    drawGrid_->setChecked(c.drawGrid);
    allStarLabels_->setChecked(c.labelAllStars);
    starLabelMag_->setValue(c.starLabelMag);
    eyepieceField_->setValue(c.eyepieceField);
}

// Copies the map's switches to the menu marks. setChecked does not emit triggered, so no handler
// runs and nothing is drawn or stored.
void TMapF::SyncShowItems()
{
    for (auto& [action, field] : showItems_)
        action->setChecked(map_.state.*field);
    showStars_->setChecked(map_.state.showStars);
    showStarLabels_->setChecked(map_.state.showStarLabels);
}

// Shows what map_ already holds and draws no map itself, so callers must render first. That makes
// it enough for a change of night vision, where the map stays the same.
void TMapF::ShowPictures()
{
    // On screen only: the printed page and the PDF stay black on white.
    mapImage_->setPixmap(QPixmap::fromImage(AsShown(state_, map_.image.image(), true)));
    legendImage_->setPixmap(QPixmap::fromImage(AsShown(state_, map_.legend.image(), true)));
}

void TMapF::FormActivate()
{
    // The size must be set before the map is activated, since it is drawn at the size kept in its
    // state.
    SetMapSize(map_.state, mapImage_->width(), mapImage_->height());
    MapControls controls = Controls();
    // On failure both pictures are emptied, while the controls and menu marks keep what they
    // showed before.
    if (!ActivateMap(state_, map_, controls)) {
        mapImage_->clear();
        legendImage_->clear();
        return;
    }
    // SyncShowItems comes after SetControls, whose check box can switch the "Star labels" item as
    // a side effect; the map's state then has the last word on the marks.
    SetControls(controls);
    SyncShowItems();
    ShowPictures();
}

void TMapF::ShowMap()
{
    // The map is prepared before exec, which returns only when the window is closed.
    FormActivate();
    exec();
}

void TMapF::RedrawBtnClick()
{
    RedrawMap(state_, map_, Controls());
    // Stored after the redraw because the settings are taken from the map's state, not from the
    // widgets.
    StoreMapSettings(state_.Settings.Map, map_.state);
    ShowPictures();
}

void TMapF::ShowStarsClick()
{
    map_.state.showStars = showStars_->isChecked();
    StoreMapSettings(state_.Settings.Map, map_.state);
    // Draws from the map's state without reading the controls: a centre typed but not yet
    // confirmed with Redraw stays pending. The other Show switches work the same way.
    RenderMap(state_, map_);
    ShowPictures();
}

void TMapF::ShowStarLabelsClick()
{
    // This fires the check box's toggled connection, which sets the menu item to the value it
    // already has, so the exchange ends there. Ticking the check box itself draws nothing until
    // Redraw, whereas this menu item draws at once.
    showLabels_->setChecked(showStarLabels_->isChecked());
    map_.state.showStarLabels = showStarLabels_->isChecked();
    StoreMapSettings(state_.Settings.Map, map_.state);
    RenderMap(state_, map_);
    ShowPictures();
}

void TMapF::ShowItemClick(QAction* item)
{
    // Finds the switch by the action's address. Choosing "Title block", for example, writes its
    // new mark to map_.state.titleBlock and leaves the other fields alone.
    for (auto& [action, field] : showItems_)
        if (action == item)
            map_.state.*field = item->isChecked();
    StoreMapSettings(state_.Settings.Map, map_.state);
    RenderMap(state_, map_);
    ShowPictures();
}

MapPage TMapF::RenderPage()
{
    // Only the two grid increments are taken from the controls. With the R.A. increment changed
    // from 60 to 20, the page uses 20 without a Redraw, while a new centre or symbol size still
    // waits for one.
    map_.state.raIncrement = raIncrement_->value();
    map_.state.decIncrement = decIncrement_->value();
    return RenderMapPage(state_, map_);
}

bool TMapF::PrintMap(QPrinter& printer)
{
    map_.state.raIncrement = raIncrement_->value();
    map_.state.decIncrement = decIncrement_->value();
    if (PrintMapPage(printer, state_, map_))
        return true;
    // The print dialog can also send the page to a PDF file, so the message names the file in that
    // case and the printer otherwise.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        ShowMessage("Could not write file " + printer.outputFileName().toStdString());
    else
        ShowMessage("Could not print the map on " + printer.printerName().toStdString());
    return false;
}

void TMapF::PrintClick()
{
    // Declared outside the branch because the dialog only fills it in; it must outlive the dialog
    // to carry the choices to PrintMap.
    QPrinter printer(QPrinter::HighResolution);
    bool go = false;
    // A function given to SetPrintDialog takes the place of the whole exchange, including the
    // message about a missing printer.
    if (printDialog_) {
        go = printDialog_(printer);
    } else {
        // The message is a hint, not an end: the dialog opens afterwards all the same.
        if (QPrinterInfo::availablePrinters().isEmpty())
            ShowMessage("No printer is installed. The print dialog can print the map to a PDF file "
                        "(\"Print to File (PDF)\"), as \"Save as PDF...\" does.");
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle("Print the map");
        go = dialog.exec() == QDialog::Accepted;
    }
    if (go)
        PrintMap(printer);
}

void TMapF::PrintPreviewClick()
{
    QPrinter printer(QPrinter::HighResolution);
    // Set before the preview opens, since every page it asks for is drawn from this state.
    map_.state.raIncrement = raIncrement_->value();
    map_.state.decIncrement = decIncrement_->value();
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle("Print Preview");
    // The preview emits this signal whenever it needs the pages anew, such as after a change of
    // paper or orientation, so the slot draws the whole page each time on the printer it is
    // handed.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* p) { PrintMapPage(*p, state_, map_); });
    preview.exec();
}

// Returns the chosen path, or an empty string for a cancel; a chooser that was set replaces the
// dialog and follows the same rule.
QString TMapF::ChoosePdf(const QString& caption, const std::function<QString()>& chooser)
{
    if (chooser)
        return chooser();
    QFileDialog dialog(this, caption, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                       "PDF files (*.pdf)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added only to a name without a suffix: "orion" becomes "orion.pdf", and "orion.pdf" stays as
    // it is.
    dialog.setDefaultSuffix("pdf");
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        return dialog.selectedFiles().first();
    return {};
}

void TMapF::SaveAsPdfClick()
{
    const QString path = ChoosePdf("Save as PDF", pdfChooser_);
    // A cancel leaves before the grid increments are copied, so the map's state is untouched.
    if (path.isEmpty())
        return;
    map_.state.raIncrement = raIncrement_->value();
    map_.state.decIncrement = decIncrement_->value();
    WriteMapPdf(state_, map_, path.toStdString());
}

void TMapF::PrintListChartsClick()
{
    if (state_.Lists.Selection.empty()) {
        ShowMessage("The selected-object list is empty: add objects to it with \"Add to Object List\" in the "
                    "object information window.");
        return;
    }
    // The charts take the field and the grid as the controls show them now.
    ReadMapControls(map_.state, Controls());
    const std::vector<ChartTarget> targets = SelectionTargets(state_);
    // Checked apart from the selection, so that no file is asked for when the selection yields no
    // targets.
    if (targets.empty())
        return;
    const QString path = ChoosePdf("Print charts for the list", listChooser_);
    if (path.isEmpty())
        return;
    // One step for each target and one more, so five targets start with a maximum of 6; the
    // callback below then puts the writer's own total in its place.
    QProgressDialog progress("Drawing the charts...", "Cancel", 0, int(targets.size()) + 1, this);
    progress.setWindowTitle("Print charts for the list");
    // In milliseconds: a job expected to finish sooner shows no progress window.
    progress.setMinimumDuration(300);
    // With a modal progress dialog, setValue also processes events. That lets a click on Cancel
    // arrive during the writing, and the modality keeps the user from changing the map meanwhile.
    progress.setWindowModality(Qt::WindowModal);
    WriteChartListPdf(state_, map_, targets, path.toStdString(), [&](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        // False once Cancel was pressed, which is how the writer learns of it between steps.
        return !progress.wasCanceled();
    });
    // Reaching the maximum resets and hides the dialog, even when the writer ended before its last
    // step.
    progress.setValue(progress.maximum());
}

} // namespace kestrune
