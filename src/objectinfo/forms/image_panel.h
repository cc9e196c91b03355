#pragma once
// The object's pictures: thumbnails on the deep-sky page and the enlarged view.

#include <QDialog>
#include <QWidget>

namespace kestrune {

struct AppState;

class TImagePanel : public QWidget {
public:
    explicit TImagePanel(AppState& state, QWidget* parent = nullptr);

    // Looks up and shows the current object's pictures. False when the picture list is missing
    // (its message has been shown).
    bool ShowObjectImages();
    void ClearImageShown();

private:
    AppState& state_;
};

// The window that shows an object's picture full size.
class TImgForm : public QDialog {
public:
    explicit TImgForm(QWidget* parent = nullptr);
};

} // namespace kestrune
