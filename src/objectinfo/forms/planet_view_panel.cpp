#include "objectinfo/forms/planet_view_panel.h"

namespace kestrune {

TPlanetViewPanel::TPlanetViewPanel(AppState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName("PlanetViewPanel");
}

} // namespace kestrune
