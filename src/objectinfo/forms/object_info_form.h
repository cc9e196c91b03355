#pragma once

#include <QDialog>

namespace kestrune {

// The object information window: modal when opened by picking.
class TObjectInfo : public QDialog {
public:
    explicit TObjectInfo(QWidget* parent = nullptr) : QDialog(parent)
    {
        setObjectName("ObjectInfo");
        setWindowTitle("Object Information");
    }
};

// The window that shows an object's picture full size.
class TImgForm : public QDialog {
public:
    explicit TImgForm(QWidget* parent = nullptr) : QDialog(parent)
    {
        setObjectName("ImgForm");
        setWindowTitle("Image");
    }
};

} // namespace kestrune
