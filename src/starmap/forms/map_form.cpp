#include "starmap/forms/map_form.h"

#include <QAction>
#include <QCheckBox>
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
    BuildMenus();
    BuildControls();
}

QAction* TMapF::AddAction(QMenu* menu, const char* name, const QString& text, bool checkable, bool checked)
{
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
    // The map has no planet or deep-sky layer: their items stay, greyed.
    for (const auto& item : {std::pair{"ShowPlanets", "Planets"}, {"ShowPlanetLabels", "Planet labels"}})
        AddAction(show, item.first, item.second, true, false)->setEnabled(false);
    show->addSeparator();
    showStars_ = AddAction(show, "ShowStars", "Stars", true, true);
    showStarLabels_ = AddAction(show, "ShowStarLabels", "Star labels", true, true);
    show->addSeparator();
    for (const auto& item : {std::pair{"ShowDeepSky", "Deep sky objects"}, {"ShowDeepSkyLabels", "Deep sky object labels"}})
        AddAction(show, item.first, item.second, true, false)->setEnabled(false);

    auto top = [&](const char* name, const QString& text) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        bar->addAction(a);
        return a;
    };
    QAction* print = top("PrintItem", "&Print");
    QAction* preview = top("PrintPreview", "Print P&review");
    QAction* pdf = top("SaveAsPdf", "Save as PDF...");

    connect(showStars_, &QAction::triggered, this, [this] { GuardedHandler([&] { ShowStarsClick(); }); });
    connect(showStarLabels_, &QAction::triggered, this, [this] { GuardedHandler([&] { ShowStarLabelsClick(); }); });
    connect(print, &QAction::triggered, this, [this] { GuardedHandler([&] { PrintClick(); }); });
    connect(preview, &QAction::triggered, this, [this] { GuardedHandler([&] { PrintPreviewClick(); }); });
    connect(pdf, &QAction::triggered, this, [this] { GuardedHandler([&] { SaveAsPdfClick(); }); });

    auto* outer = new QVBoxLayout(this);
    outer->setMenuBar(bar);
}

void TMapF::BuildControls()
{
    auto* outer = static_cast<QVBoxLayout*>(layout());
    auto* row = new QHBoxLayout;
    outer->addLayout(row);

    auto* pictures = new QVBoxLayout;
    pictures->setSpacing(2);
    mapImage_ = new QLabel(this);
    mapImage_->setObjectName("MapImage");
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
    raEdit_->setInputMask("00\\h 00\\m 00.0\\s; ");
    decEdit_ = new QLineEdit(centre);
    decEdit_->setObjectName("DecEdit");
    decEdit_->setInputMask("#00\u00b0 00\\m 00.0\\s; ");
    fieldOfView_ = MakeSpin(centre, "FieldOfView", kMapFieldMin, kMapFieldMax, 1, 180);
    centreForm->addRow("R.A.:", raEdit_);
    centreForm->addRow("Dec.:", decEdit_);
    centreForm->addRow("Field of view (\u00b0):", fieldOfView_);
    side->addWidget(centre);

    auto* grid = new QGroupBox("Grid", panel);
    auto* gridForm = new QFormLayout(grid);
    drawGrid_ = new QCheckBox("Draw the grid", grid);
    drawGrid_->setObjectName("DrawGrid");
    drawGrid_->setChecked(true);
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
    starsForm->addRow("Star Symbol Sizes:", symbolSize_);
    starsForm->addRow(showLabels_);
    side->addWidget(stars);

    side->addStretch(1);
    auto* redraw = new QPushButton("Redraw", panel);
    redraw->setObjectName("RedrawBtn");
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
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

MapControls TMapF::Controls() const
{
    MapControls c;
    c.raText = raEdit_->displayText().toStdString();
    c.decText = decEdit_->displayText().toStdString();
    c.symbolSize = symbolSize_->value();
    c.decIncrement = decIncrement_->value();
    c.raIncrement = raIncrement_->value();
    c.fieldOfView = fieldOfView_->value();
    c.showStarLabels = showLabels_->isChecked();
    c.drawGrid = drawGrid_->isChecked();
    return c;
}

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
}

void TMapF::ShowPictures()
{
    // On screen only: the printed page and the PDF stay black on white.
    mapImage_->setPixmap(QPixmap::fromImage(AsShown(state_, map_.image.image(), true)));
    legendImage_->setPixmap(QPixmap::fromImage(AsShown(state_, map_.legend.image(), true)));
}

void TMapF::FormActivate()
{
    map_.state.showStarLabels = showLabels_->isChecked();
    map_.state.showStars = showStars_->isChecked();
    SetMapSize(map_.state, mapImage_->width(), mapImage_->height());
    MapControls controls = Controls();
    if (!ActivateMap(state_, map_, controls)) {
        mapImage_->clear();
        legendImage_->clear();
        return;
    }
    SetControls(controls);
    ShowPictures();
}

void TMapF::ShowMap()
{
    FormActivate();
    exec();
}

void TMapF::RedrawBtnClick()
{
    RedrawMap(state_, map_, Controls());
    ShowPictures();
}

void TMapF::ShowStarsClick()
{
    map_.state.showStars = showStars_->isChecked();
    RenderMap(state_, map_);
    ShowPictures();
}

void TMapF::ShowStarLabelsClick()
{
    showLabels_->setChecked(showStarLabels_->isChecked());
    map_.state.showStarLabels = showStarLabels_->isChecked();
    RenderMap(state_, map_);
    ShowPictures();
}

MapPage TMapF::RenderPage()
{
    map_.state.raIncrement = raIncrement_->value();
    map_.state.decIncrement = decIncrement_->value();
    return RenderMapPage(state_, map_);
}

bool TMapF::PrintMap(QPrinter& printer)
{
    const MapPage page = RenderPage();
    if (PrintMapPage(printer, page))
        return true;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        ShowMessage("Could not write file " + printer.outputFileName().toStdString());
    else
        ShowMessage("Could not print the map on " + printer.printerName().toStdString());
    return false;
}

void TMapF::PrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    bool go = false;
    if (printDialog_) {
        go = printDialog_(printer);
    } else {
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
    const MapPage page = RenderPage();
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle("Print Preview");
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&page](QPrinter* p) { PrintMapPage(*p, page, true); });
    preview.exec();
}

void TMapF::SaveAsPdfClick()
{
    QString path;
    if (pdfChooser_) {
        path = pdfChooser_();
    } else {
        QFileDialog dialog(this, "Save as PDF", QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                           "PDF files (*.pdf)");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix("pdf");
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
    if (!path.isEmpty())
        WriteMapPdf(RenderPage(), path.toStdString());
}

} // namespace kestrune
