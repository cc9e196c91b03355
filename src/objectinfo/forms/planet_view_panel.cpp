/*
 * Runs the interactive planet picture: the controls change zoom, mirroring, resolution or orbit
 * display in view_ or the settings and then redraw, and mouse moves become read-outs. Redraw
 * stores the Julian day it is given and the control handlers reuse it, so a click changes the view
 * but not its moment. SetDefaults chooses the body, Activate blanks the picture and loads the Moon
 * photograph, and Show passes the drawn bitmap through AsShown to the label.
 */
#include "objectinfo/forms/planet_view_panel.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "state/app_state.h"
#include "skyview/night_vision.h"

namespace kestrune {

TPlanetImage::TPlanetImage(QWidget* parent) : QLabel(parent)
{
    // Without tracking, Qt reports moves only while a mouse button is held down, and the read-outs
    // would not follow a free cursor.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
}

void TPlanetImage::mouseMoveEvent(QMouseEvent* event)
{
    // Calling an empty std::function throws, so a picture without a receiver skips the report.
    if (onMove)
        onMove(int(event->position().x()), int(event->position().y()));
    QLabel::mouseMoveEvent(event);
}

TPlanetViewPanel::TPlanetViewPanel(AppState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName("Panel1");

    image_ = new TPlanetImage(this);
    image_->setObjectName("PImage");
    image_->setFixedSize(kPlanetImageWidth, kPlanetImageHeight);
    image_->onMove = [this](int x, int y) { PImageMouseMove(x, y); };

    auto tool = [this](const char* name, const QString& text, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        return b;
    };
    showSatPath_ = tool("ShowSatPath", "Hide orbits", "Satellite orbits hidden while down");
    showSatPath_->setCheckable(true);   // one button of group 1 that may stay up
    xFlip_ = tool("XFlipBut", "X", "Mirror left to right");
    yFlip_ = tool("YFlipBut", "Y", "Mirror top to bottom");

    planetRes_ = new QSpinBox(this);
    planetRes_->setObjectName("PlanetRes");
    planetRes_->setRange(1, 10);
    planetRes_->setToolTip("Increase/decreaase rendering resolution");
    // Set before valueChanged is connected below, so this initial value does not reach
    // PlanetResClick and overwrite the stored setting; view_.resolution is copied by hand at the
    // end instead.
    planetRes_->setValue(4);

    auto button = [this](const char* name, const QString& text, const QString& hint) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setToolTip(hint);
        return b;
    };
    zoomIn_ = button("ZoomInBut", "Zoom in", "Zoom in");
    zoomOut_ = button("ZoomOutBut", "Zoom out", "Zoom out");
    zoom1_ = button("Zoom1But", "Zoom 1", "Default field of view");

    satName_ = new QLabel("Object name: ?", this);
    satName_->setObjectName("SatName");
    angDist_ = new QLabel("Radial angle:", this);
    angDist_->setObjectName("AngDist");
    posAngle_ = new QLabel("West:                    North:", this);
    posAngle_->setObjectName("PosAngle");

    auto* controls = new QHBoxLayout;
    controls->addWidget(showSatPath_);
    controls->addWidget(xFlip_);
    controls->addWidget(yFlip_);
    controls->addWidget(planetRes_);
    controls->addStretch(1);
    auto* zooms = new QHBoxLayout;
    zooms->addWidget(zoomIn_);
    zooms->addWidget(zoomOut_);
    zooms->addWidget(zoom1_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(image_);
    layout->addLayout(controls);
    layout->addWidget(satName_);
    layout->addWidget(angDist_);
    layout->addWidget(posAngle_);
    layout->addLayout(zooms);
    layout->addStretch(1);

    // clicked comes from a press, not from setChecked, so SetDefaults can move the orbit button
    // without running its handler.
    connect(zoomIn_, &QPushButton::clicked, this, [this] { ZoomInButClick(); });
    connect(zoomOut_, &QPushButton::clicked, this, [this] { ZoomOutButClick(); });
    connect(zoom1_, &QPushButton::clicked, this, [this] { Zoom1ButClick(); });
    connect(xFlip_, &QToolButton::clicked, this, [this] { XFlipButClick(); });
    connect(yFlip_, &QToolButton::clicked, this, [this] { YFlipButClick(); });
    connect(showSatPath_, &QToolButton::clicked, this, [this] { ShowSatPathClick(); });
    connect(planetRes_, &QSpinBox::valueChanged, this, [this](int v) { PlanetResClick(v); });

    view_.resolution = planetRes_->value();
    Show();
}

void TPlanetViewPanel::SetDefaults(int body)
{
    view_.SetDefaults(body, state_.Elements);
    const bool hasEntry = body >= 0 && body <= 8;
    // Down while the body's orbits are off; bodies without an entry have no choice to make.
    showSatPath_->setEnabled(hasEntry);
    // The button means "hide", so it is down when the entry is false. The && tests hasEntry first:
    // body 9 gives a raised button and DrawPPath is not indexed.
    showSatPath_->setChecked(hasEntry && !state_.Settings.DrawPPath[static_cast<std::size_t>(body)]);
}

void TPlanetViewPanel::Redraw(double jd)
{
    timedJD_ = jd;
    // A window that never ran Activate still gets the photograph, asked for once.
    if (view_.body == Moon && view_.MoonPicture().Empty() && !moonAsked_) {
        // Set before the load, so a failed attempt is not repeated at the next redraw.
        moonAsked_ = true;
        view_.LoadMoonPicture(state_.Settings.ProgPath);
    }
    view_.Draw(state_, jd, jd);
    Show();
}

bool TPlanetViewPanel::Activate()
{
    Bitmap& picture = view_.Image();
    picture.canvas().SetBrushColour(0);
    picture.canvas().FillRect(0, 0, picture.Width(), picture.Height());
    // The float setting is cut to a whole number and then limited: 4.7 gives 4, 0.5 gives 1 and 25
    // gives 10.
    SetResolution(std::clamp(int(state_.Settings.PlanetResolution), 1, 10));
    moonAsked_ = true;
    return view_.LoadMoonPicture(state_.Settings.ProgPath);
}

int TPlanetViewPanel::Resolution() const
{
    return planetRes_->value();
}

void TPlanetViewPanel::SetResolution(int position)
{
    // Without the blocker setValue would run PlanetResClick, which writes the setting and redraws.
    // The value is read back because the spin box limits it to 1..10.
    const QSignalBlocker block(planetRes_);
    planetRes_->setValue(position);
    view_.resolution = planetRes_->value();
}

void TPlanetViewPanel::ZoomInButClick()
{
    view_.ZoomIn();
    Redraw(timedJD_);
}

void TPlanetViewPanel::ZoomOutButClick()
{
    view_.ZoomOut();
    Redraw(timedJD_);
}

void TPlanetViewPanel::Zoom1ButClick()
{
    view_.Zoom1();
    Redraw(timedJD_);
}

void TPlanetViewPanel::XFlipButClick()
{
    view_.mirrorX = !view_.mirrorX;
    Redraw(timedJD_);
}

void TPlanetViewPanel::YFlipButClick()
{
    view_.mirrorY = !view_.mirrorY;
    Redraw(timedJD_);
}

void TPlanetViewPanel::PlanetResClick(int position)
{
    view_.resolution = position;
    state_.Settings.PlanetResolution = float(position);
    Redraw(timedJD_);
}

void TPlanetViewPanel::ShowSatPathClick()
{
    // The reverse of the rule in SetDefaults: button down stores false. A body outside 0..8
    // changes no setting but is still redrawn.
    const int body = view_.body;
    if (body >= 0 && body <= 8)
        state_.Settings.DrawPPath[static_cast<std::size_t>(body)] = !showSatPath_->isChecked();
    Redraw(timedJD_);
}

void TPlanetViewPanel::PImageMouseMove(int x, int y)
{
    const PlanetViewReadoutText t = view_.Readout(x, y, state_.Elements);
    satName_->setText(QString::fromStdString(t.SatName));
    angDist_->setText(QString::fromStdString(t.AngDist));
    posAngle_->setText(QString::fromStdString(t.PosAngle));
}

void TPlanetViewPanel::Show()
{
    // The conversion happens at each showing, so Show alone is enough after a night-vision change;
    // the planet need not be drawn again.
    image_->setPixmap(QPixmap::fromImage(AsShown(state_, view_.Image().image())));
    // Paints at once instead of waiting for the event loop.
    image_->repaint();
}

} // namespace kestrune
