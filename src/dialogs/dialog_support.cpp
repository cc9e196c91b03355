/*
 * Wraps the system colour dialog and a clickable swatch, converting between the program's integer
 * colours and Qt's at the edges.
 */
#include "dialogs/dialog_support.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPixmap>

namespace kestrune {

std::optional<int> ChooseColourWithDialog(QWidget* parent, int current)
{
    // Cancelling yields an invalid QColor, which becomes an empty result.
    const QColor chosen = QColorDialog::getColor(ColourToQColor(current), parent, "Color");
    if (!chosen.isValid())
        return std::nullopt;
    return QRgbToColour(chosen.rgb());
}

ColourSwatch::ColourSwatch(const char* name, int width, int height, QWidget* parent)
    : QLabel(parent), image_(width, height, QImage::Format_RGB32)
{
    setObjectName(name);
    // A thin frame around the image, so that a white or grey swatch still shows on the dialog.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // Two pixels more each way leave room for the one-pixel frame on both sides.
    setFixedSize(width + 2, height + 2);
    setCursor(Qt::PointingHandCursor);
    Fill(0);
}

void ColourSwatch::Fill(int colour)
{
    image_.fill(ColourToQColor(colour));
    // The label shows a pixmap made from the image, so each fill must set it again.
    setPixmap(QPixmap::fromImage(image_));
}

int ColourSwatch::Colour() const
{
    return QRgbToColour(image_.pixel(0, 0));
}

void ColourSwatch::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit clicked();
}

} // namespace kestrune
