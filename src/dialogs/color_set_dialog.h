#pragma once
// The "Colours" dialog: thirteen of the fourteen display colours and the telescope's reticle,
// each changed through the system's colour dialog and written straight into the colour table;
// the sky view shows them at its next redraw. The handlers are plain methods, so tests drive
// them without exec().

#include <QDialog>

#include "dialogs/dialog_support.h"

class QListWidget;

namespace kestrune {

struct AppState;

class TColorSet : public QDialog {
    Q_OBJECT
public:
    explicit TColorSet(AppState& state, QWidget* parent = nullptr);

    void FormActivate();
    void ColorListClick();
    void ChangeBtnClick();

    // The colour of the selected item as the swatch shows it.
    int ColourSlot() const { return colourSlot_; }
    // Replaces the system colour dialog (tests).
    void SetColourChooser(ColourChooser chooser) { chooser_ = std::move(chooser); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    int* SelectedColour();

    AppState& state_;
    QListWidget* list_ = nullptr;
    ColourSwatch* swatch_ = nullptr;
    int colourSlot_ = 0;
    ColourChooser chooser_;
};

} // namespace kestrune
