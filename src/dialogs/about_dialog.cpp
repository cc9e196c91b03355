/*
 * Builds a small window with a read-only text and an OK button, and places it over another window
 * on request.
 */
#include "dialogs/about_dialog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrune {

const char* AboutText()
{
    return "Kestrune Version 1.00\n"
           "\n"
           "A desktop planetarium: the sky for any place and moment, with stars, deep-sky "
           "objects, the Sun, the Moon, the planets and their satellites, constellations, "
           "object information and a printable star chart.\n"
           "\n"
           "Star positions from the Hipparcos catalogue with SAO cross identifications; "
           "constellation figures, boundaries and planet textures from the Stellarium data "
           "package; the city list from the KStars data package.\n"
           "\n"
           "Thanks for using Kestrune!";
}

TAboutF::TAboutF(QWidget* parent) : QDialog(parent)
{
    setObjectName("AboutF");
    setWindowTitle("About Kestrune");
    // On top yet not modal: the main window stays usable while the text is open.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setModal(false);
    auto* column = new QVBoxLayout(this);
    auto* text = new QPlainTextEdit(this);
    text->setObjectName("AboutText");
    text->setReadOnly(true);
    text->setPlainText(AboutText());
    column->addWidget(text);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    column->addWidget(ok, 0, Qt::AlignHCenter);
    resize(420, 300);
}

void TAboutF::ShowCentred(QWidget* over)
{
    // Without a window to centre on, the position is left alone. A centre of (800, 450) and the
    // size 420 x 300 put the corner at (590, 300).
    if (over) {
        const QPoint centre = over->geometry().center();
        move(centre.x() - width() / 2, centre.y() - height() / 2);
    }
    show();
    // show() does nothing for a window that is already visible, so raising and activating bring it
    // back to the user.
    raise();
    activateWindow();
}

} // namespace kestrune
