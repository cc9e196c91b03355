#pragma once

#include <QWidget>

namespace kestrune {

struct AppState;

// The planet view with its zoom, flip and resolution controls.
class TPlanetViewPanel : public QWidget {
public:
    explicit TPlanetViewPanel(AppState& state, QWidget* parent = nullptr);

private:
    AppState& state_;
};

} // namespace kestrune
