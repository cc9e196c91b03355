#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTextEdit;

namespace kestrune {

struct AppState;
struct DeepSkyPageFill;
class TObjectInfo;
class TImagePanel;

// "Deep Sky Objects": the record of an object of any of the seven catalogues, its time-dependent
// fields, the buttons that switch between catalogues describing the same object, and its pictures.
class TDeepSkyPage : public QWidget {
public:
    TDeepSkyPage(AppState& state, TObjectInfo& info, QWidget* parent = nullptr);
    TImagePanel* ImagePanel() const { return imagePanel_; }

    // Fills the page from the full record of the current object of deep-sky category 0..6,
    // enables the cross-catalogue buttons its record names (it never disables one) and refreshes
    // the window's time-dependent fields. The window calls it when it opens the page and from
    // the four catalogue switches.
    void ShowRecord(int category);

    // Record fields.
    QLabel *dsNum, *dsName, *dsType;
    // Time-dependent fields, filled by the window's timed refresh.
    QLabel *dsRA, *dsDec, *dsRA2000, *dsDec2000, *dsGalRA, *dsGalDec, *dsVMag, *dsElevation, *dsAzimuth, *dsRiseTime,
        *dsSetTime;
    // Catalogue switches and the description box.
    QPushButton *ShowAsRNGC, *ShowAsIC, *ShowAsMes, *XCatBtn;
    QTextEdit* Desc;

private:
    void Apply(const DeepSkyPageFill& fill);

    AppState& state_;
    TObjectInfo& info_;
    TImagePanel* imagePanel_ = nullptr;
};

} // namespace kestrune
