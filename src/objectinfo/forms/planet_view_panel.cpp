#include "objectinfo/forms/planet_view_panel.h"

namespace kestrune {

TPlanetViewPanel::TPlanetViewPanel(AppState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName("PlanetViewPanel");
}

void TPlanetViewPanel::SetDefaults(int) {}

void TPlanetViewPanel::Redraw(double) {}

} // namespace kestrune
