#pragma once
// Settings dialogs that exist from start-up but whose pages are built later: each moves to its
// own file when it gets its controls.

#include <QDialog>

namespace kestrune {

class PlaceholderDialog : public QDialog {
public:
    PlaceholderDialog(const char* name, const char* caption, QWidget* parent)
        : QDialog(parent)
    {
        setObjectName(name);
        setWindowTitle(caption);
    }
};

class TColorSet : public PlaceholderDialog {
public:
    explicit TColorSet(QWidget* p = nullptr) : PlaceholderDialog("ColorSet", "Colours", p) {}
};
class TPPathForm : public PlaceholderDialog {
public:
    explicit TPPathForm(QWidget* p = nullptr) : PlaceholderDialog("PPathForm", "Planet paths", p) {}
};
class TStarSettings : public PlaceholderDialog {
public:
    explicit TStarSettings(QWidget* p = nullptr) : PlaceholderDialog("StarSettings", "Stars", p) {}
};
class TTimeDate : public PlaceholderDialog {
public:
    explicit TTimeDate(QWidget* p = nullptr) : PlaceholderDialog("TimeDate", "Date and Time", p) {}
};

} // namespace kestrune
