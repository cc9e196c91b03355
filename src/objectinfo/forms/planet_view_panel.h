#pragma once
// Panel1 of the "Planets" page: the planet view (PImage) with its zoom, flip, resolution and
// satellite-orbit controls and the cursor read-outs. The drawing is PlanetView's.

#include <QLabel>
#include <QWidget>
#include <functional>

#include "objectinfo/planet_view.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace kestrune {

struct AppState;

// The picture with a cross cursor that reports every move.
class TPlanetImage : public QLabel {
public:
    explicit TPlanetImage(QWidget* parent = nullptr);
    std::function<void(int, int)> onMove;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};

class TPlanetViewPanel : public QWidget {
public:
    explicit TPlanetViewPanel(AppState& state, QWidget* parent = nullptr);

    // The view's defaults for a body (zoom 1, field of view, satellites) and the satellite-orbit
    // button from the body's DrawPPath entry; set whenever the window refreshes.
    void SetDefaults(int body);
    // Draws the body as seen at Julian day jd and shows it; the controls redraw with this jd.
    void Redraw(double jd);

    // At every activation of the window: a fresh picture, PlanetRes from the PlanetResolution
    // setting and the Moon photograph. False when "Planets/Bitmaps/Moon.bmp" is missing (its
    // message has been shown).
    bool Activate();

    // The PlanetRes position (1..10): set from PlanetResolution at activation, stored there
    // when the window closes.
    int Resolution() const;
    void SetResolution(int position);

    PlanetView& View() { return view_; }
    double TimedJD() const { return timedJD_; }

    // Handlers, named after the form's controls.
    void ZoomInButClick();
    void ZoomOutButClick();
    void Zoom1ButClick();
    void XFlipButClick();
    void YFlipButClick();
    void PlanetResClick(int position);
    void ShowSatPathClick();
    void PImageMouseMove(int x, int y);

    // Hands the drawn view to the picture control.
    void Show();

private:

    AppState& state_;
    PlanetView view_;
    double timedJD_ = 0.0;
    bool moonAsked_ = false;
    TPlanetImage* image_ = nullptr;
    QToolButton* showSatPath_ = nullptr;
    QToolButton* xFlip_ = nullptr;
    QToolButton* yFlip_ = nullptr;
    QSpinBox* planetRes_ = nullptr;
    QLabel* satName_ = nullptr;
    QLabel* angDist_ = nullptr;
    QLabel* posAngle_ = nullptr;
    QPushButton* zoomIn_ = nullptr;
    QPushButton* zoomOut_ = nullptr;
    QPushButton* zoom1_ = nullptr;
};

} // namespace kestrune
