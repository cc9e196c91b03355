#pragma once

#include <QDialog>

namespace kestrune {

// The printable star map window.
class TMapF : public QDialog {
public:
    explicit TMapF(QWidget* parent = nullptr) : QDialog(parent)
    {
        setObjectName("MapF");
        setWindowTitle("Star Map");
    }
};

} // namespace kestrune
