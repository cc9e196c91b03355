/*
 * Shows an object's picture as a thumbnail and, on request, full size in a separate dialog. image_
 * holds the path and whether that picture is on display; the look-up, the file choice and the
 * enlarged view share it. ShowObjectImages and ChooseObjectImage both end in ShowThumbnail, which
 * loads the file or falls back to the NoImage picture. Pictures are read from disk again for each
 * display, so night vision colours are applied to the stored picture and not to an already tinted
 * one.
 */
#include "objectinfo/forms/image_panel.h"

#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "state/app_state.h"
#include "objectinfo/forms/deepsky_page.h"
#include "objectinfo/object_info.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "skyview/night_vision.h"

namespace kestrune {

TImagePanel::TImagePanel(AppState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName("ImagePanel");
    OPanel = new QFrame(this);
    OPanel->setObjectName("OPanel");
    OPanel->setFixedSize(kThumbPanelWidth, kThumbPanelHeight);
    OPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    OImage = new QLabel(OPanel);
    OImage->setObjectName("OImage");
    // The pixmap is stretched to the label, so the label's geometry alone sets the size of the
    // thumbnail.
    OImage->setScaledContents(true);
    OImage->setCursor(Qt::PointingHandCursor);
    OImage->setToolTip("Click to choose a picture for this object");
    const ThumbRect r;
    OImage->setGeometry(r.left, r.top, r.width, r.height);
    // QLabel has no click signal; the filter catches the mouse release instead.
    OImage->installEventFilter(this);
    FullImgBtn = new QPushButton("Full Image", this);
    FullImgBtn->setObjectName("FullImgBtn");
    FullImgBtn->setAutoDefault(false);
    FullImgBtn->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(OPanel);
    layout->addWidget(FullImgBtn, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    connect(FullImgBtn, &QPushButton::clicked, this, [this] { FullImgBtnClick(); });
}

bool TImagePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == OImage && event->type() == QEvent::MouseButtonRelease) {
        ChooseObjectImage();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TImagePanel::ShowObjectImages()
{
    const ImageLookUp found = LookUpObjectImage(state_.Settings.ProgPath, state_.CurrentObject, image_);
    // Without the picture list the thumbnail stays untouched, and the caller learns of it through
    // the return value. An object that merely has no picture still counts as success.
    if (found == ImageLookUp::ListMissing)
        return false;
    ShowThumbnail(found == ImageLookUp::Found, image_.path);
    return true;
}

// Only the flag is dropped; the path and the visible pixmap stay. Until the next thumbnail is
// loaded, the file dialog gets no preset and a change of night vision draws the NoImage picture.
void TImagePanel::ClearImageShown()
{
    image_.shown = false;
}

void TImagePanel::ShowThumbnail(bool found, const std::string& path)
{
    // The button follows the look-up result and not the load below, so a listed picture that
    // cannot be read leaves it enabled, and pressing it names the file.
    FullImgBtn->setEnabled(found);
    QImage picture;
    if (found && FileExists(path) && picture.load(QString::fromStdString(path))) {
        const ThumbRect r = ThumbnailRect(picture.width(), picture.height());
        OImage->setGeometry(r.left, r.top, r.width, r.height);
        OImage->setPixmap(QPixmap::fromImage(AsShown(state_, picture)));
        // path may refer to image_.path itself, as in the call from ShowObjectImages; assigning a
        // string to itself is harmless.
        image_.path = path;
        image_.shown = true;
        return;
    }
    const ThumbRect r;
    OImage->setGeometry(r.left, r.top, r.width, r.height);
    const std::string none = NoImagePath(state_.Settings.ProgPath);
    if (!FileExists(none) || !picture.load(QString::fromStdString(none))) {
        // Clearing leaves a null pixmap, which NightVisionChanged takes as nothing to redraw.
        OImage->clear();
        ShowMessage("Could not open file " + none);
        return;
    }
    OImage->setPixmap(QPixmap::fromImage(AsShown(state_, picture)));
}

void TImagePanel::ChooseObjectImage()
{
    const int c = state_.CurrentObject.category;
    if (!IsDeepSkyCategory(c))
        return;
    // No separator is added here, so ProgPath has to end with one.
    const std::string folder = state_.Settings.ProgPath + "Images";
    const std::string preset = image_.shown ? image_.path : std::string();
    std::string chosen;
    // A chooser set through SetFileChooser takes the place of the dialog, and its empty result
    // means cancelled just the same.
    if (chooser_) {
        chosen = chooser_(folder, preset);
    } else {
        QFileDialog dialog(this, "Select Image File", QString::fromStdString(folder),
                           "Bitmaps (*.bmp);;Pictures (*.bmp *.png *.jpg *.jpeg);;All files (*)");
        dialog.setObjectName("OpenD");
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (!preset.empty())
            dialog.selectFile(QString::fromStdString(preset));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first().toStdString();
    }
    // A cancelled dialog changes nothing.
    if (chosen.empty())
        return;
    const CurrentObjectRecord& obj = state_.CurrentObject;
    ImageIds ids;
    // An enabled switch tells that the object is also in that catalogue. The number for a disabled
    // one is left out, as it need not belong to this object.
    if (auto* page = dynamic_cast<TDeepSkyPage*>(parentWidget())) {
        if (page->ShowAsRNGC->isEnabled())
            ids.rngc = obj.numberOf(RngcCategory);
        if (page->ShowAsIC->isEnabled())
            ids.ic = obj.numberOf(IcCategory);
        if (page->ShowAsMes->isEnabled())
            ids.messier = obj.numberOf(MessierCategory);
    }
    ids.rngcExtension = obj.extension;
    // Objects of Lynd and the catalogues after it have no id field of their own, so the category
    // is stored along with the number.
    if (c >= LyndCategory) {
        ids.other = c;
        ids.otherNumber = obj.numberOf(c);
        ids.otherExtension = obj.extension;
    }
    // The thumbnail changes only once the choice has been stored; after any other result the old
    // one stays.
    if (StoreObjectImage(state_.Settings.ProgPath, ids, chosen, image_) == ImageStore::Stored)
        ShowThumbnail(true, image_.path);
}

TImgForm* TImagePanel::ImgForm()
{
    // The search starts at the panel's own window and climbs through its parents, so the nearest
    // form named "ImgForm" wins. Only direct children are examined, which means ownForm_, a child
    // of the panel, is not found this way and needs its pointer.
    for (QWidget* w = window(); w; w = w->parentWidget()) {
        if (auto* form = w->findChild<TImgForm*>("ImgForm", Qt::FindDirectChildrenOnly))
            return form;
    }
    if (!ownForm_)
        ownForm_ = new TImgForm(this);
    return ownForm_;
}

void TImagePanel::NightVisionChanged()
{
    if (OImage->pixmap().isNull())
        return;
    ShowThumbnail(image_.shown, image_.path);
    if (ImgForm()->isVisible())
        FullImgBtnClick();
}

void TImagePanel::FullImgBtnClick()
{
    TImgForm* form = ImgForm();
    // The dialog opens only after a successful load; on failure the message has already been
    // shown.
    if (form->ShowFullImage(FullImageCaption(state_.CurrentObject), image_.path, state_.Settings.NightVision))
        form->exec();
}

TImgForm::TImgForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName("ImgForm");
    setWindowTitle("Image");
    FImage = new QLabel(this);
    FImage->setObjectName("FImage");
    FImage->move(5, 5);
}

bool TImgForm::ShowFullImage(const std::string& caption, const std::string& path, bool night)
{
    QImage picture;
    // A failed load returns before anything is changed, so the form keeps its former caption and
    // picture.
    if (path.empty() || !FileExists(path) || !picture.load(QString::fromStdString(path))) {
        ShowMessage("Could not open file " + path);
        return false;
    }
    setWindowTitle(QString::fromStdString(caption));
    FImage->setPixmap(QPixmap::fromImage(night ? NightVisionImage(picture) : picture));
    FImage->resize(picture.size());
    // The 10 extra pixels leave 5 on each side of the label placed at (5, 5): an 800 by 600
    // picture gives a window of 810 by 610.
    setFixedSize(picture.width() + 10, picture.height() + 10);
    move(2, 2);
    return true;
}

} // namespace kestrune
