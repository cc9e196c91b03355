#pragma once
// The "Star settings" dialog: the limiting magnitude of the stars loaded and drawn, the limit
// of the named stars' labels, and the symbol diameter of each of the twelve magnitude classes with a sample. Apply (and closing the
// window) reloads the stars for the limit, precesses them to the date and redraws. The handlers
// are plain methods, so tests drive them without exec().

#include <QDialog>

#include "state/app_state.h"

class QLabel;
class QListWidget;
class QSpinBox;

namespace kestrune {

class TStarSettings : public QDialog {
    Q_OBJECT
public:
    explicit TStarSettings(AppState& state, QWidget* parent = nullptr);

    // On every showing: refresh, and remember the settings for "Undo Changes".
    void FormActivate();
    void Refresh();
    void SizeListClick();
    void DiamSpinChange();
    void ApplyBtnClick();
    void DefaultBtnClick();
    void UndoBtnClick();
    // The window closes: apply.
    void FormClose();

    // Symbol number of the sample (84 - 7 d) and whether its file was drawn.
    int SampleSymbol() const { return sampleSymbol_; }
    const QImage& SampleImage() const { return sample_; }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void DrawSample(int diameter);
    // The stars for MaxStarMag, precessed to the date, and a full redraw.
    void ReloadStars();

    AppState& state_;
    AppSettings RestoreCopy;
    QSpinBox* magSpin_ = nullptr;
    QSpinBox* labelMagSpin_ = nullptr;
    QListWidget* sizeList_ = nullptr;
    QSpinBox* diamSpin_ = nullptr;
    QLabel* sampleView_ = nullptr;
    QImage sample_;
    int sampleSymbol_ = -1;
};

} // namespace kestrune
