#pragma once
// The object's pictures: the thumbnail on the deep-sky page and the enlarged view.

#include <QDialog>
#include <QWidget>

#include <functional>
#include <string>

#include "objectinfo/object_images.h"

class QFrame;
class QLabel;
class QPushButton;

namespace kestrune {

struct AppState;
class TImgForm;

class TImagePanel : public QWidget {
public:
    explicit TImagePanel(AppState& state, QWidget* parent = nullptr);

    // Looks up and shows the current object's pictures. False when the picture list is missing
    // (its message has been shown).
    bool ShowObjectImages();
    void ClearImageShown();

    // The thumbnail for a found picture at `path`, or NoImage.bmp.
    void ShowThumbnail(bool found, const std::string& path);
    // A click on the thumbnail: a picture file for the current object.
    void ChooseObjectImage();
    // "Full Image": the picture full size in the enlarged view.
    void FullImgBtnClick();
    // Night vision came on or went off: the pictures shown again in its colours.
    void NightVisionChanged();

    const ImageState& Image() const { return image_; }
    // Replaces the file dialog (returns the chosen path, empty when cancelled).
    void SetFileChooser(std::function<std::string(const std::string& folder, const std::string& preset)> chooser)
    {
        chooser_ = std::move(chooser);
    }
    // The enlarged view; the program's one when it exists, else the panel's own.
    TImgForm* ImgForm();

    QFrame* OPanel = nullptr;
    QLabel* OImage = nullptr;
    QPushButton* FullImgBtn = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppState& state_;
    ImageState image_;
    std::function<std::string(const std::string&, const std::string&)> chooser_;
    TImgForm* ownForm_ = nullptr;
};

// The window that shows an object's picture full size.
class TImgForm : public QDialog {
public:
    explicit TImgForm(QWidget* parent = nullptr);

    // Loads the picture and sizes the window to it; a missing or unreadable file shows
    // "Could not open file " + path and returns false.
    bool ShowFullImage(const std::string& caption, const std::string& path, bool night = false);

    QLabel* FImage = nullptr;
};

} // namespace kestrune
