#pragma once

#include <QWidget>

namespace kestrune {

struct AppState;

// The planet view with its zoom, flip and resolution controls.
class TPlanetViewPanel : public QWidget {
public:
    explicit TPlanetViewPanel(AppState& state, QWidget* parent = nullptr);

    // The view's defaults for a body (zoom, flip, centre), set whenever the window refreshes.
    void SetDefaults(int body);
    // Draws the body as seen at Julian day jd.
    void Redraw(double jd);

private:
    AppState& state_;
};

} // namespace kestrune
