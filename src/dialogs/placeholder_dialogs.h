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

class TNonStellarSet : public PlaceholderDialog {
public:
    explicit TNonStellarSet(QWidget* p = nullptr)
        : PlaceholderDialog("NonStellarSet", "Deep Sky Objects", p) {}
};

} // namespace kestrune
