#pragma once
// The "Deep Sky Object Settings" dialog: which catalogues are loaded and, per object type,
// visibility, labels, limiting magnitude and symbol. Edits go to a working copy that "Apply" and
// OK bring into AppSettings; "Restore" goes back to the settings at activation. The handlers are
// plain methods, so tests drive them without exec().

#include <QDialog>

#include "state/app_state.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QDoubleSpinBox;
class QTabWidget;

namespace kestrune {

class TNonStellarSet : public QDialog {
    Q_OBJECT
public:
    explicit TNonStellarSet(AppState& state, QWidget* parent = nullptr);

    // On every showing: both copies from AppSettings, both pages refreshed.
    void FormActivate();

    void CatListClick(int row);
    void UseCatBtnClick();
    void TypeListClick(int row);
    void VisibleBtnClick();
    void LabelBtnClick();
    // The limit typed, in hundredths of a magnitude as the settings keep it.
    void MagSpinChange(int value);
    void SymbolStripClick(int x);
    void ApplyBtnClick();
    void OKBtnClick();
    void RestoreBtnClick();

    const AppSettings& WorkingCopy() const { return working_; }
    const AppSettings& RestoreCopy() const { return restore_; }
    int SelectedCatalogue() const { return catalogue_; }
    int SelectedType() const { return type_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Brings the dialog's fields of `from` into AppSettings: loads and releases the catalogues
    // whose use changes, recomputes the draw flags when a limit or a visibility changed, and
    // redraws, with the animation timer held meanwhile.
    void BringIn(const AppSettings& from);
    void RefreshCataloguePage();
    void RefreshTypePage();

    AppState& state_;
    AppSettings working_;
    AppSettings restore_;
    bool activated_ = false;
    int catalogue_ = 0;
    int type_ = 0;

    QTabWidget* pages_ = nullptr;
    QListWidget* catList_ = nullptr;
    QPushButton* useCatBtn_ = nullptr;
    QPlainTextEdit* catDesc_ = nullptr;
    QListWidget* typeList_ = nullptr;
    QPushButton* visibleBtn_ = nullptr;
    QPushButton* labelBtn_ = nullptr;
    QDoubleSpinBox* magSpin_ = nullptr;
    QLabel* symbolImage_ = nullptr;
    QLabel* symbolStrip_ = nullptr;
};

} // namespace kestrune
