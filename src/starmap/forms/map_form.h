#pragma once
// The map window "Create a map": the map image over its legend, with the centre, field, grid
// and symbol controls on the right, and the Show, Print, Print Preview and Save as PDF commands.

#include <QDialog>

#include <functional>
#include <utility>
#include <vector>

#include "state/app_state.h"
#include "starmap/star_map.h"

class QAction;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QSpinBox;

namespace kestrune {

struct MapPage;

class TMapF : public QDialog {
    Q_OBJECT
public:
    // Night vision came on or went off: the map and its legend shown anew.
    void NightVisionChanged() { ShowPictures(); }
    explicit TMapF(AppState& state, QWidget* parent = nullptr);

    // Activation: the map from the sky view's centre and zoom, and the controls filled from it.
    void FormActivate();
    // Opens the window modally on a fresh map.
    void ShowMap();

    // Commands.
    void RedrawBtnClick();
    void PrintClick();          // "&Print" and the "Print" button: the print dialog, then print
    void PrintPreviewClick();
    void SaveAsPdfClick();
    void ShowStarsClick();
    void ShowStarLabelsClick();
    // The other switches of the Show menu: each redraws the map and is kept in the settings.
    void ShowItemClick(QAction* item);
    // "Print charts for the list...": the selected-object list's table and one chart per object
    // into one PDF file.
    void PrintListChartsClick();

    // Prints the page on a printer already set up (the print dialog's choice); false, after a
    // message, when nothing could be printed.
    bool PrintMap(QPrinter& printer);
    // The page as PrintMap sends it: the map drawn again at print resolution with the grid
    // increments as the controls show them now.
    MapPage RenderPage();

    // The controls' values as the drawing reads them.
    MapControls Controls() const;
    void SetControls(const MapControls& controls);

    StarMap& Map() { return map_; }
    // Replaces the save dialog of "Save as PDF..." (an empty path is a cancel).
    void SetPdfFileChooser(std::function<QString()> chooser) { pdfChooser_ = std::move(chooser); }
    // Replaces the print dialog: true when the printer was set up and printing should go on.
    void SetPrintDialog(std::function<bool(QPrinter&)> dialog) { printDialog_ = std::move(dialog); }
    // Replaces the save dialog of "Print charts for the list..." (an empty path is a cancel).
    void SetListFileChooser(std::function<QString()> chooser) { listChooser_ = std::move(chooser); }

private:
    void BuildMenus();
    void BuildControls();
    void ShowPictures();
    void SyncShowItems();
    QString ChoosePdf(const QString& caption, const std::function<QString()>& chooser);
    QAction* AddAction(class QMenu* menu, const char* name, const QString& text, bool checkable, bool checked);

    AppState& state_;
    StarMap map_;
    QLabel* mapImage_ = nullptr;
    QLabel* legendImage_ = nullptr;
    QSpinBox* symbolSize_ = nullptr;
    QCheckBox* showLabels_ = nullptr;
    QSpinBox* decIncrement_ = nullptr;
    QSpinBox* raIncrement_ = nullptr;
    QCheckBox* drawGrid_ = nullptr;
    QLineEdit* raEdit_ = nullptr;
    QLineEdit* decEdit_ = nullptr;
    QSpinBox* fieldOfView_ = nullptr;
    QAction* showStars_ = nullptr;
    QAction* showStarLabels_ = nullptr;
    QCheckBox* allStarLabels_ = nullptr;
    QDoubleSpinBox* starLabelMag_ = nullptr;
    QDoubleSpinBox* eyepieceField_ = nullptr;
    std::vector<std::pair<QAction*, bool MapState::*>> showItems_;
    std::function<QString()> pdfChooser_;
    std::function<QString()> listChooser_;
    std::function<bool(QPrinter&)> printDialog_;
};

} // namespace kestrune
