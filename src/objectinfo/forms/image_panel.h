#pragma once
// The object's pictures: thumbnails on the deep-sky page and the enlarged view.

#include <QDialog>
#include <QWidget>

namespace kestrune {

struct AppState;

class TImagePanel : public QWidget {
public:
    explicit TImagePanel(AppState& state, QWidget* parent = nullptr);

private:
    AppState& state_;
};

// The window that shows an object's picture full size.
class TImgForm : public QDialog {
public:
    explicit TImgForm(QWidget* parent = nullptr);
};

} // namespace kestrune
