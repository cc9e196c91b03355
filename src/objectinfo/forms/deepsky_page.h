#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTextEdit;

namespace kestrune {

struct AppState;
class TObjectInfo;
class TImagePanel;

// "Deep Sky Objects": the record of an object of any of the seven catalogues, its time-dependent
// fields, the buttons that switch between catalogues describing the same object, and its pictures.
class TDeepSkyPage : public QWidget {
public:
    TDeepSkyPage(AppState& state, TObjectInfo& info, QWidget* parent = nullptr);
    TImagePanel* ImagePanel() const { return imagePanel_; }

    // Fills the page from the full record of the current object of deep-sky category 0..6 and
    // enables the cross-catalogue buttons its record names.
    void ShowRecord(int category);

    // Time-dependent fields, filled by the window's timed refresh.
    QLabel *dsRA, *dsDec, *dsGalRA, *dsGalDec, *dsVMag, *dsElevation, *dsAzimuth, *dsRiseTime,
        *dsSetTime;
    // Catalogue switches and the description box.
    QPushButton *ShowAsRNGC, *ShowAsIC, *ShowAsMes, *XCatBtn;
    QTextEdit* Desc;

private:
    AppState& state_;
    TObjectInfo& info_;
    TImagePanel* imagePanel_ = nullptr;
};

} // namespace kestrune
