#pragma once
// The "Planet paths" dialog: per body the span of its path around the current day, the step of
// its dots and date labels, the four switches and the three colours. "Apply changes" stores the
// selected body's fields and redraws; OK does the same and writes PPath.dat. Choosing another
// body keeps what was shown for the one left. Shown not modally. The handlers are plain
// methods, so tests drive them without show().

#include <QDialog>

#include "dialogs/dialog_support.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kestrune {

struct AppState;

class TPPathForm : public QDialog {
    Q_OBJECT
public:
    explicit TPPathForm(AppState& state, QWidget* parent = nullptr);

    // On every showing: the file replaces what was applied but not saved, then the selected body.
    void FormShow();
    void ShowSelectedBody();
    // Stores the fields of the body left, then shows the chosen one.
    void PlanetNameChange();
    // A swatch was clicked: the colour chooser, preset to the swatch's colour.
    void SwatchClick(ColourSwatch* swatch);
    // Stores the selected body's fields and redraws. A field that is not a number throws
    // ConversionError naming the field, before anything changed.
    void ApplyBtnClick();
    // Applies the fields, writes the file and closes; a file that could not be written is
    // reported and the dialog stays open.
    void OKBtnClick();

    // The body index of a list item: items 0..8 are bodies 0..8, item 9 (the Moon) body 100.
    static int BodyOfItem(int item);
    void SetColourChooser(ColourChooser chooser) { chooser_ = std::move(chooser); }
    std::string PathFile() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The fields into the settings of the body they show (throws ConversionError first).
    void StoreShownBody();

    AppState& state_;
    int shownItem_ = -1;   // the list item whose body the fields show
    QComboBox* planet_ = nullptr;
    QCheckBox* drawPath_ = nullptr;
    QLineEdit* start_ = nullptr;
    QLineEdit* end_ = nullptr;
    QLineEdit* step_ = nullptr;
    QCheckBox* points_ = nullptr;
    QCheckBox* lines_ = nullptr;
    QCheckBox* dates_ = nullptr;
    ColourSwatch* pointCol_ = nullptr;
    ColourSwatch* lineCol_ = nullptr;
    ColourSwatch* labelCol_ = nullptr;
    ColourChooser chooser_;
};

} // namespace kestrune
