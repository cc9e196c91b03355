#include "objectinfo/forms/image_panel.h"

namespace kestrune {

TImagePanel::TImagePanel(AppState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName("ImagePanel");
}

bool TImagePanel::ShowObjectImages() { return true; }

void TImagePanel::ClearImageShown() {}

TImgForm::TImgForm(QWidget* parent) : QDialog(parent)
{
    setObjectName("ImgForm");
    setWindowTitle("Image");
}

} // namespace kestrune
