#pragma once

#include <QDialog>

namespace kestrune {

// The About box: a fixed text that stays on top, centred on the main window.
class TAboutF : public QDialog {
public:
    explicit TAboutF(QWidget* parent = nullptr);
    // Shows it, not modally, centred on the main window.
    void ShowCentred(QWidget* over);
};

// The fixed text of the About box.
const char* AboutText();

} // namespace kestrune
